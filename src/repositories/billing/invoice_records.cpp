#include "database/records.hpp"
#include "repositories/billing/billing.hpp"

namespace orvo::repositories::invoices {

Result<Invoice> get_invoice(sqlite::Connection& connection, std::int64_t invoice_id) {
  // The first item row is the one with the lowest id; an invoice without one still reads.
  return sqlite::select_one<Invoice>(connection,
                                     "FROM invoices i JOIN jobs j ON j.id = i.job_id JOIN customers c ON c.id = "
                                     "j.customer_id LEFT JOIN invoice_items ii ON ii.invoice_id = i.id "
                                     "WHERE i.id = ?1 ORDER BY ii.id LIMIT 1",
                                     invoice_id);
}

}  // namespace orvo::repositories::invoices
