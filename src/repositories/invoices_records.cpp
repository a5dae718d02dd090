/*
 * Loads one invoice together with its job, customer and first item row, and writes it as JSON. A
 * single joined SELECT supplies every field, and the row mapping takes its columns by position.
 * Customer name, phone, address and place of supply come from the customer row as it is now, while
 * the GSTIN is the invoice's own column, so a later edit of the customer shows on old invoices in
 * those four fields only.
 */
#include "repositories/invoices.hpp"

namespace orvo::repositories::invoices {
namespace {

// The first item row is the one with the lowest id; an invoice without one still reads.
constexpr std::string_view kSelectInvoice =
    "SELECT i.id, i.invoice_number, i.job_id, j.job_number, i.document_type, c.name, c.phone, c.address, "
    "i.customer_gstin, c.place_of_supply, coalesce(ii.description, 'Service / repair charge'), i.subtotal_minor, "
    "i.discount_minor, i.round_off_minor, i.tax_minor, i.total_minor, coalesce(ii.tax_rate_basis_points, 0), "
    "i.payment_status, i.issued_at "
    "FROM invoices i JOIN jobs j ON j.id = i.job_id JOIN customers c ON c.id = j.customer_id "
    "LEFT JOIN invoice_items ii ON ii.invoice_id = i.id WHERE i.id = ?1 ORDER BY ii.id LIMIT 1";

// The indexes follow the column order of kSelectInvoice, so a column added in the middle shifts
// every later one. Columns 7, 8 and 9 are read as optional. Description and tax rate come from the
// left-joined item row and rely on the query's coalesce: an invoice without items reads as
// 'Service / repair charge' at rate 0.
Invoice invoice_from_sql(sqlite::RowReader& row) {
  return Invoice{.id = row.i64(0),
                 .invoice_number = row.text(1),
                 .job_id = row.i64(2),
                 .job_number = row.text(3),
                 .document_type = row.text(4),
                 .customer_name = row.text(5),
                 .phone = row.text(6),
                 .address = row.optional_text(7),
                 .customer_gstin = row.optional_text(8),
                 .place_of_supply = row.optional_text(9),
                 .description = row.text(10),
                 .subtotal_minor = row.i64(11),
                 .discount_minor = row.i64(12),
                 .round_off_minor = row.i64(13),
                 .tax_minor = row.i64(14),
                 .total_minor = row.i64(15),
                 .tax_rate_basis_points = row.i64(16),
                 .payment_status = row.text(17),
                 .issued_at = row.text(18)};
}

}  // namespace

void to_json(Json& json, const Invoice& invoice) {
  json = Json{{"id", invoice.id},
              {"invoiceNumber", invoice.invoice_number},
              {"jobId", invoice.job_id},
              {"jobNumber", invoice.job_number},
              {"documentType", invoice.document_type},
              {"customerName", invoice.customer_name},
              {"phone", invoice.phone},
              {"address", optional_json(invoice.address)},
              {"customerGstin", optional_json(invoice.customer_gstin)},
              {"placeOfSupply", optional_json(invoice.place_of_supply)},
              {"description", invoice.description},
              {"subtotalMinor", invoice.subtotal_minor},
              {"discountMinor", invoice.discount_minor},
              {"roundOffMinor", invoice.round_off_minor},
              {"taxMinor", invoice.tax_minor},
              {"totalMinor", invoice.total_minor},
              {"taxRateBasisPoints", invoice.tax_rate_basis_points},
              {"paymentStatus", invoice.payment_status},
              {"issuedAt", invoice.issued_at}};
}

// The job and customer joins are inner, so an invoice whose job or customer row is missing yields
// no row, just like an unknown id.
Result<Invoice> get_invoice(sqlite::Connection& connection, std::int64_t invoice_id) {
  return sqlite::query_one(connection, kSelectInvoice, invoice_from_sql, invoice_id);
}

}  // namespace orvo::repositories::invoices
