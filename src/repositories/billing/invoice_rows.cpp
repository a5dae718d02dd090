/*
 * Holds the SQL that reads an invoice's customer and writes its two rows. A caller fetches the
 * customer first, passes it inside the invoice row, then uses the id that insert answers to add
 * the item row. No transaction is opened here, so the caller must hold one for the rows to stand
 * or fall together.
 */
#include "repositories/billing/invoice_rows.hpp"

#include "database/records.hpp"

namespace orvo::repositories::invoices {

Result<IssuedTo> live_job_customer(sqlite::Connection& connection, std::int64_t job_id) {
  // The columns come from IssuedTo's field list, which names them with the prefix "c.", so the
  // customers table must keep the alias c in both queries.
  auto customer = sqlite::select_one<IssuedTo>(
      connection, "FROM jobs j JOIN customers c ON c.id = j.customer_id WHERE j.id = ?1 AND j.deleted_at IS NULL",
      job_id);
  if (!customer) return invalid("Job not found");
  return std::move(*customer);
}

Result<IssuedTo> customer_by_id(sqlite::Connection& connection, std::int64_t customer_id) {
  return sqlite::select_one<IssuedTo>(connection, "FROM customers c WHERE c.id = ?1", customer_id);
}

// The customer's details are copied into the row, so later edits to the customer record leave it
// as it was. The values bind by position: their order must follow the column list, where issued_at
// takes no parameter.
Result<std::int64_t> insert_invoice_row(sqlite::Connection& connection, const NewInvoiceRow& row) {
  ORVO_CHECK(sqlite::execute(
      connection,
      "INSERT INTO invoices(invoice_number, job_id, subtotal_minor, discount_minor, round_off_minor, tax_minor, "
      "total_minor, payment_status, issued_at, document_type, customer_gstin, tax_mode, customer_name, "
      "customer_address, customer_place_of_supply) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, CURRENT_TIMESTAMP, ?9, ?10, ?11, ?12, ?13, ?14)",
      row.invoice_number, row.job_id, row.subtotal_minor, row.discount_minor, row.round_off_minor, row.tax_minor,
      row.total_minor, row.payment_status, row.document_type, row.customer.gstin, row.tax_mode, row.customer.name,
      row.customer.address, row.customer.place_of_supply));
  // Must directly follow the insert, as the connection remembers only its latest row id.
  return connection.last_insert_rowid();
}

// The quantity is fixed at 1 in the SQL, so the unit price is the whole subtotal before discount
// and tax.
Result<void> insert_item_row(sqlite::Connection& connection, std::int64_t invoice_id, const ItemRow& item) {
  ORVO_CHECK(sqlite::execute(connection,
                             "INSERT INTO invoice_items(invoice_id, description, quantity, unit_price_minor, "
                             "tax_rate_basis_points, line_total_minor) VALUES(?1, ?2, 1, ?3, ?4, ?5)",
                             invoice_id, item.description, item.subtotal_minor, item.tax_rate_basis_points,
                             item.total_minor));
  return {};
}

}  // namespace orvo::repositories::invoices
