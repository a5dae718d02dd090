/*
 * Finds invoices for a list or for one job, then loads each through get_invoice, so every answer
 * has the same shape.
 */
#include "repositories/billing/billing.hpp"

namespace orvo::repositories::invoices {

Result<std::vector<Invoice>> list_invoices(sqlite::Connection& connection) {
  // CURRENT_TIMESTAMP counts whole seconds, so the id orders invoices issued within the same
  // second.
  ORVO_TRY(ids, sqlite::query_all(connection, "SELECT id FROM invoices ORDER BY issued_at DESC, id DESC LIMIT 100",
                                  sqlite::first_i64));
  std::vector<Invoice> invoices;
  invoices.reserve(ids.size());
  for (const std::int64_t id : ids) {
    ORVO_TRY(invoice, get_invoice(connection, id));
    invoices.push_back(std::move(invoice));
  }
  return invoices;
}

Result<Invoice> get_job_invoice(sqlite::Connection& connection, std::int64_t job_id) {
  auto id = sqlite::query_one(connection, "SELECT id FROM invoices WHERE job_id = ?1", sqlite::first_i64, job_id);
  // Whatever error the lookup gave is replaced by this message.
  if (!id) return invalid("Invoice not found");
  return get_invoice(connection, *id);
}

}  // namespace orvo::repositories::invoices
