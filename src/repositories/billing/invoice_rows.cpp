#include "repositories/billing/invoice_rows.hpp"

namespace orvo::repositories::invoices {

Result<std::int64_t> insert_invoice_row(sqlite::Connection& connection, const NewInvoiceRow& row) {
  ORVO_CHECK(sqlite::execute(
      connection,
      "INSERT INTO invoices(invoice_number, job_id, subtotal_minor, discount_minor, round_off_minor, tax_minor, "
      "total_minor, payment_status, issued_at, document_type, customer_gstin, tax_mode) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, CURRENT_TIMESTAMP, ?9, ?10, ?11)",
      row.invoice_number, row.job_id, row.subtotal_minor, row.discount_minor, row.round_off_minor, row.tax_minor,
      row.total_minor, row.payment_status, row.document_type, row.customer_gstin, row.tax_mode));
  return connection.last_insert_rowid();
}

Result<void> insert_item_row(sqlite::Connection& connection, std::int64_t invoice_id, const ItemRow& item) {
  ORVO_CHECK(sqlite::execute(connection,
                             "INSERT INTO invoice_items(invoice_id, description, quantity, unit_price_minor, "
                             "tax_rate_basis_points, line_total_minor) VALUES(?1, ?2, 1, ?3, ?4, ?5)",
                             invoice_id, item.description, item.subtotal_minor, item.tax_rate_basis_points,
                             item.total_minor));
  return {};
}

}  // namespace orvo::repositories::invoices
