/*
 * Rewrites a stored invoice, or just its payment status. A full update settles the type and rate,
 * normalises and parses the description, and applies the same amount, form and stock checks as
 * creation. It then updates the invoice row and replaces its item rows in one transaction. The
 * number, job, issue time and customer details are not written, so they stay as first issued.
 */
#include "core/text.hpp"
#include "repositories/billing/billing.hpp"
#include "repositories/billing/invoice_rows.hpp"
#include "repositories/billing/invoice_rules.hpp"
#include "repositories/settings/settings.hpp"
#include "repositories/stock/stock.hpp"

namespace orvo::repositories::invoices {
namespace {

// Unlike creation, an update keeps a GST invoice's rate as sent, 0 included.
Result<DocumentAndRate> document_and_rate(sqlite::Connection& connection, const CreateInvoiceRequest& request) {
  ORVO_TRY(gst_enabled, settings::gst_mode_enabled(connection));
  // One message covers a bad type, a bad payment status and a blank description; all three are
  // tested before any figure is.
  if (!is_document_type(request.document_type) || !is_payment_status(request.payment_status) ||
      text::is_blank(request.description))
    return invalid("Invalid invoice details");
  return apply_gst_mode(request.document_type, request.tax_rate_basis_points, gst_enabled);
}

// The left join lets an invoice without an item row count as found. Only the presence of a row
// matters, so the job id read from it is discarded.
Result<void> require_invoice(sqlite::Connection& connection, std::int64_t invoice_id) {
  const auto found = sqlite::query_one(
      connection,
      "SELECT i.job_id, ii.id FROM invoices i LEFT JOIN invoice_items ii ON ii.invoice_id = i.id "
      "WHERE i.id = ?1 ORDER BY ii.id LIMIT 1",
      [](sqlite::RowReader& row) { return row.i64(0); }, invoice_id);
  if (!found) return invalid("Invoice not found");
  return {};
}

}  // namespace

Result<Invoice> update_invoice(sqlite::Connection& connection, std::int64_t invoice_id,
                               const CreateInvoiceRequest& request) {
  ORVO_TRY(normalised, document_and_rate(connection, request));
  // Normalised the same way as at creation, and before parsing, so the text checked is the text
  // stored.
  const std::string description = text::trimmed(text::valid_utf8(request.description));
  const auto list = parse_sale_rows(description);
  const auto amounts = stored_amounts(sale_row_sums(list), request, normalised);
  // A sale-row list must match the subtotal sent, so changed rows need a changed subtotal in the
  // same request.
  if (!amounts || !sale_rows_read_alike(list)) return invalid(std::string(kAmountRefusal));
  if (const auto refusal = malformed_row_figures(list)) return invalid(*refusal);

  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  // Needed before the writes: the UPDATE below does not look at how many rows it changed, so a
  // missing id would go unnoticed there.
  ORVO_CHECK(require_invoice(connection, invoice_id));
  // Passes this invoice's id, where creation passes none, so the check knows which invoice is
  // being rewritten.
  ORVO_CHECK(purchases::check_stock_allocations(connection, list, invoice_id));
  // The request's job is not used: an invoice stays on the job it was made for.
  ORVO_CHECK(sqlite::execute(connection,
                             "UPDATE invoices SET subtotal_minor = ?1, discount_minor = ?2, round_off_minor = ?3, "
                             "tax_minor = ?4, total_minor = ?5, payment_status = ?6, document_type = ?7, "
                             "tax_mode = ?8 WHERE id = ?9",
                             request.subtotal_minor, request.discount_minor, request.round_off_minor,
                             amounts->tax_minor, amounts->total_minor, request.payment_status, normalised.document_type,
                             tax_mode(normalised.rate_basis_points), invoice_id));
  // Removes every item row of the invoice, so that exactly one is left after the insert. The new
  // row must repeat the figures just written to the invoice.
  ORVO_CHECK(sqlite::execute(connection, "DELETE FROM invoice_items WHERE invoice_id = ?1", invoice_id));
  ORVO_CHECK(
      insert_item_row(connection, invoice_id,
                      {description, request.subtotal_minor, normalised.rate_basis_points, amounts->total_minor}));
  ORVO_CHECK(transaction.commit());
  return get_invoice(connection, invoice_id);
}

// Touches the status alone: amounts, rows and stock are neither changed nor checked again, and a
// single statement needs no transaction of its own.
Result<void> set_invoice_payment_status(sqlite::Connection& connection, std::int64_t invoice_id,
                                        const std::string& status) {
  if (!is_payment_status(status)) return invalid("Invalid payment status");
  ORVO_TRY(changed,
           sqlite::execute(connection, "UPDATE invoices SET payment_status = ?1 WHERE id = ?2", status, invoice_id));
  // SQLite counts the rows an UPDATE matches even when the value stays the same, so setting the
  // current status again is no error.
  if (changed == 0) return invalid("Invoice not found");
  return {};
}

}  // namespace orvo::repositories::invoices
