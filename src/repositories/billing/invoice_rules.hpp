#pragma once

// The rules an invoice's figures follow, shared by creation, update and estimate conversion: the value
// sets, the document type and rate under the GST mode, the default sales rate and the tax arithmetic.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/gst.hpp"
#include "core/payment_status.hpp"
#include "core/sale_rows.hpp"
#include "repositories/billing/billing.hpp"

namespace orvo::repositories::invoices {

inline constexpr std::string_view kAmountRefusal = "Invalid invoice amount, discount, round off, or tax rate";
inline constexpr std::int64_t kLargestRateBasisPoints = gst::kLargestRateBasisPoints;

// One of kDocumentTypes.
bool is_document_type(std::string_view type);

struct DocumentAndRate {
  std::string document_type;
  std::int64_t rate_basis_points = 0;
};

// For one of the four document types: a tax invoice or an invoice is a "tax_invoice" under GST (rate as
// sent) and an "invoice" at rate 0 without it; a proforma or an estimate keeps its type and rate.
DocumentAndRate apply_gst_mode(std::string_view document_type, std::int64_t rate_basis_points, bool gst_enabled);

// The `default_sales_gst_rate` text (a percentage written as a decimal number, exactly as stored) in basis
// points, halves away from zero: 1800 when the text is no number, 0 for not-a-number, clamped to the 64-bit
// range beyond it.
std::int64_t default_rate_basis_points(std::string_view percentage);

// False for a sale-row list that the page reads otherwise than the stock check does (a number beyond the
// range of a double, a purchase id the two read differently; see SaleRowList): an invoice refuses to store
// it, with the amount sentence, so what the page shows as sold is what stock counts as sold.
bool sale_rows_read_alike(const std::optional<SaleRowList>& list);

// The refusal of a description whose sale rows carry a figure the page would read otherwise than the back
// end does: a GST or total given as anything but a whole number of paise (a fraction, a text, null, true, an
// object, a list), or a recorded rate that is not a whole number of basis points from 0 to 10000. The
// message names the first such row (counted from 1 among the list's objects) and its figure; none for a
// description without such a row.
std::optional<std::string> malformed_row_figures(const std::optional<SaleRowList>& list);

// "gst" when the rate is above 0, else "non_gst".
std::string_view tax_mode(std::int64_t rate_basis_points);

struct Amounts {
  std::int64_t tax_minor = 0;
  std::int64_t total_minor = 0;
};

// taxable = subtotal − discount, tax = (taxable × rate + 5000) div 10000, total = taxable + tax + round off.
// None when a figure is outside its limits (subtotal and discount not negative, discount at most the
// subtotal, round off within ±100, rate from 0 to kLargestRateBasisPoints) or a step would leave the 64-bit range.
std::optional<Amounts> invoice_amounts(std::int64_t subtotal_minor, std::int64_t discount_minor,
                                       std::int64_t round_off_minor, std::int64_t rate_basis_points);

// What the rows of a sale-row list add up to: their taxable values (totalMinor − gstMinor) and their GST.
struct RowSums {
  // False when a row's GST is outside 0 to its total, or a sum leaves the 64-bit range.
  bool whole = true;
  std::int64_t taxable_minor = 0;
  std::int64_t tax_minor = 0;
};

// The sums of a description's sale-row list (as parse_sale_rows reads it, once for every rule here; what
// counts as one is is_sale_row_list). None for any other description, which is taxed at its rate.
std::optional<RowSums> sale_row_sums(const std::optional<SaleRowList>& list);

// The tax and total an invoice is stored with at its normalised rate. Without rows, invoice_amounts. With
// rows, the tax is the sum of the rows' GST (none for an "invoice", the type without GST), and the total is
// the subtotal, that tax and the round off: the figures the sale screen showed. The rows must be whole, their
// taxable values must add up to the subtotal and no invoice-level discount may stand beside them (the screen
// puts discounts inside the rows). None when the figures are refused.
std::optional<Amounts> stored_amounts(const std::optional<RowSums>& rows, const CreateInvoiceRequest& request,
                                      const DocumentAndRate& normalised);

}  // namespace orvo::repositories::invoices
