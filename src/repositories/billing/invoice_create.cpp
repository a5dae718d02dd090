/*
 * Creates the invoice of a job, at most one per job through this path. The description is
 * normalised and parsed once, and that one parsed list feeds the amounts, the form checks and the
 * stock check. Whatever can be judged from the request and the settings is refused before the
 * transaction opens. Inside it come the stock check, the look for an existing invoice, the number,
 * the customer and the two inserts, in that order.
 */
#include "core/text.hpp"
#include "repositories/billing/billing.hpp"
#include "repositories/billing/invoice_rows.hpp"
#include "repositories/billing/invoice_rules.hpp"
#include "repositories/settings/settings.hpp"
#include "repositories/stock/stock.hpp"

namespace orvo::repositories::invoices {
namespace {

// The type and rate the invoice is stored with: a GST invoice of free text sent at rate 0 takes the default
// sales rate. Sale rows carry their own GST, so their rate of 0 means rows without GST.
Result<DocumentAndRate> document_and_rate(sqlite::Connection& connection, const CreateInvoiceRequest& request,
                                          bool sale_rows) {
  ORVO_TRY(gst_enabled, settings::gst_mode_enabled(connection));
  if (!is_document_type(request.document_type)) return invalid("Invalid document type");
  DocumentAndRate normalised = apply_gst_mode(request.document_type, request.tax_rate_basis_points, gst_enabled);
  // With GST mode off the type is already "invoice" here, so the default applies to tax invoices
  // only. A stored "18" gives 1800.
  if (normalised.document_type == "tax_invoice" && normalised.rate_basis_points == 0 && !sale_rows) {
    ORVO_TRY(percentage, settings::read_text(connection, "default_sales_gst_rate", "18"));
    normalised.rate_basis_points = default_rate_basis_points(percentage);
  }
  return normalised;
}

}  // namespace

Result<Invoice> create_invoice(sqlite::Connection& connection, const CreateInvoiceRequest& request) {
  // Checked as it will be stored and read back, so no reader sees another text than the stock check saw.
  const std::string description = text::trimmed(text::valid_utf8(request.description));
  const auto list = parse_sale_rows(description);
  // Empty unless the description is a sale-row list; its presence also keeps a rate of 0 from
  // being replaced by the default.
  const auto rows = sale_row_sums(list);
  ORVO_TRY(normalised, document_and_rate(connection, request, rows.has_value()));
  if (!is_payment_status(request.payment_status)) return invalid("Invalid payment status");
  if (description.empty()) return invalid("Invoice description is required");
  const auto amounts = stored_amounts(rows, request, normalised);
  // The amounts must be present before they are dereferenced below.
  if (!amounts || !sale_rows_read_alike(list)) return invalid(std::string(kAmountRefusal));
  if (const auto refusal = malformed_row_figures(list)) return invalid(*refusal);

  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  // Run in the same transaction as the inserts, so the stock it judges is the stock the invoice is
  // written against. No invoice id is passed because none exists yet; an update passes its own.
  ORVO_CHECK(purchases::check_stock_allocations(connection, list, std::nullopt));
  ORVO_TRY(existing, sqlite::query_optional(connection, "SELECT id FROM invoices WHERE job_id = ?1", sqlite::first_i64,
                                            request.job_id));
  // A repeated request gets the job's invoice unchanged, whatever figures it sends. This comes
  // before the number is taken, so a repeat uses none up.
  if (existing) {
    ORVO_CHECK(transaction.commit());
    return get_invoice(connection, *existing);
  }
  ORVO_TRY(number, document_numbers::take_next_number(connection, document_numbers::kInvoiceCounter,
                                                      document_numbers::LowerBound::kOne));
  // A job in the recycle bin is refused here, and the number just taken is not committed. An
  // invoice found above is answered without this test.
  ORVO_TRY(customer, live_job_customer(connection, request.job_id));
  const std::string_view mode = tax_mode(normalised.rate_basis_points);
  // The subtotal, discount and round off are stored as sent, while the tax and total are the
  // computed ones.
  ORVO_TRY(invoice_id, insert_invoice_row(connection, {.invoice_number = std::move(number),
                                                       .job_id = request.job_id,
                                                       .subtotal_minor = request.subtotal_minor,
                                                       .discount_minor = request.discount_minor,
                                                       .round_off_minor = request.round_off_minor,
                                                       .tax_minor = amounts->tax_minor,
                                                       .total_minor = amounts->total_minor,
                                                       .payment_status = request.payment_status,
                                                       .document_type = normalised.document_type,
                                                       .customer = std::move(customer),
                                                       .tax_mode = mode}));
  // The item row takes the normalised description and rate, not the request's, so it agrees with
  // the invoice row.
  ORVO_CHECK(
      insert_item_row(connection, invoice_id,
                      {description, request.subtotal_minor, normalised.rate_basis_points, amounts->total_minor}));
  ORVO_CHECK(transaction.commit());
  return get_invoice(connection, invoice_id);
}

}  // namespace orvo::repositories::invoices
