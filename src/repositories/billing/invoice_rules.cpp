/*
 * Works out and checks an invoice's figures without touching the database. The type and rate are
 * settled first, because the amounts depend on both. Free text is then taxed at the rate, while a
 * sale-row list is summed row by row and its own GST is used. Arithmetic that could leave the
 * 64-bit range is checked, and a refusal comes back as an empty optional for the caller to word.
 */
#include "repositories/billing/invoice_rules.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/decimal.hpp"
#include "core/money.hpp"
#include "core/text.hpp"

namespace orvo::repositories::invoices {
namespace {

// Compares characters directly, so the answer does not depend on the locale.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, then digits with an optional fraction (either side of the point may be empty, not
// both) and an optional exponent; or one of the words inf, infinity and nan in any letter case. Nothing
// else, not even blanks around it.
bool is_decimal_number(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::string word = text::ascii_lower(text.substr(i));
  // The word must be all that follows the sign: "-inf" passes, "infx" goes on and fails for want
  // of digits.
  if (word == "inf" || word == "infinity" || word == "nan") return true;
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  // "5." and ".5" have a digit and pass; "." and "e5" stop here.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
    // An exponent mark needs digits after it, so "1e" and "1e+" are no numbers.
    if (exponent_digits == 0) return false;
  }
  // Anything left over refuses the text, so "18%" is no number.
  return i == text.size();
}

}  // namespace

bool is_document_type(std::string_view type) {
  return std::find(kDocumentTypes.begin(), kDocumentTypes.end(), type) != kDocumentTypes.end();
}

DocumentAndRate apply_gst_mode(std::string_view document_type, std::int64_t rate_basis_points, bool gst_enabled) {
  if (document_type == "tax_invoice" || document_type == "invoice") {
    // Either of the two types is turned into the one that fits the mode, so the type sent does not
    // decide whether GST applies.
    if (gst_enabled) return {"tax_invoice", rate_basis_points};
    return {"invoice", 0};
  }
  return {std::string(document_type), rate_basis_points};
}

std::int64_t default_rate_basis_points(std::string_view percentage) {
  if (!is_decimal_number(percentage)) return 1800;
  // A percentage times 100 is basis points: "12.5" becomes 1250.
  return money::round_saturating(decimal::c_locale_value(percentage) * 100);
}

bool sale_rows_read_alike(const std::optional<SaleRowList>& list) { return !list || list->read_alike_by_page; }

std::optional<std::string> malformed_row_figures(const std::optional<SaleRowList>& list) {
  if (!list) return std::nullopt;
  for (std::size_t index = 0; index < list->rows.size(); ++index) {
    const SaleRow& row = list->rows[index];
    // Rows are tested in order and the figures before the rate, so the first fault found is the
    // one named; index 0 is reported as row 1.
    if (!row.whole_figures)
      return fmt::format("Sale row {}: gstMinor and totalMinor must be whole numbers of paise", index + 1);
    if (!row.rate_in_form)
      return fmt::format("Sale row {}: gstRateBasisPoints must be a whole number of basis points from 0 to 10000",
                         index + 1);
  }
  return std::nullopt;
}

std::string_view tax_mode(std::int64_t rate_basis_points) { return rate_basis_points > 0 ? "gst" : "non_gst"; }

std::optional<Amounts> invoice_amounts(std::int64_t subtotal_minor, std::int64_t discount_minor,
                                       std::int64_t round_off_minor, std::int64_t rate_basis_points) {
  // The discount limit keeps the taxable value from falling below 0, which the rounding below
  // relies on.
  if (subtotal_minor < 0 || discount_minor < 0 || discount_minor > subtotal_minor || round_off_minor < -100 ||
      round_off_minor > 100 || rate_basis_points < 0 || rate_basis_points > kLargestRateBasisPoints)
    return std::nullopt;
  // Within the limits no term is negative, so the truncating division rounds a half paisa up.
  const std::int64_t taxable = subtotal_minor - discount_minor;
  // Taxable 25 at rate 1800 gives 45000, plus 5000 is 50000, and the division gives a tax of 5 for
  // the exact 4.5.
  const auto product = money::checked_mul(taxable, rate_basis_points);
  const auto rounded = product ? money::checked_add(*product, 5000) : std::nullopt;
  if (!rounded) return std::nullopt;
  const std::int64_t tax = *rounded / 10000;
  const auto before_round_off = money::checked_add(taxable, tax);
  const auto total = before_round_off ? money::checked_add(*before_round_off, round_off_minor) : std::nullopt;
  if (!total) return std::nullopt;
  return Amounts{tax, *total};
}

std::optional<RowSums> sale_row_sums(const std::optional<SaleRowList>& list) {
  // Only a list that passes this test may reach the loop, which dereferences each row's GST and
  // total unchecked.
  if (!is_sale_row_list(list)) return std::nullopt;
  RowSums sums;
  for (const SaleRow& row : list->rows) {
    const std::int64_t gst = *row.gst_minor;
    const std::int64_t total = *row.total_minor;
    // The range test comes before the subtraction, so total − gst lies between 0 and the total and
    // cannot overflow.
    const auto taxable_sum =
        gst >= 0 && gst <= total ? money::checked_add(sums.taxable_minor, total - gst) : std::nullopt;
    const auto tax_sum = money::checked_add(sums.tax_minor, gst);
    if (!taxable_sum || !tax_sum) {
      // Once false it stays false. The failing row is left out of both sums, so they mean nothing
      // unless `whole` is read first.
      sums.whole = false;
      continue;
    }
    sums.taxable_minor = *taxable_sum;
    sums.tax_minor = *tax_sum;
  }
  return sums;
}

std::optional<Amounts> stored_amounts(const std::optional<RowSums>& rows, const CreateInvoiceRequest& request,
                                      const DocumentAndRate& normalised) {
  // Computed even when there are rows: its result is then dropped, but it still applies the limits
  // on subtotal, discount, round off and rate.
  const auto by_rate = invoice_amounts(request.subtotal_minor, request.discount_minor, request.round_off_minor,
                                       normalised.rate_basis_points);
  if (!rows || !by_rate) return by_rate;
  // A single row with total 11800 and GST 1800 has a taxable value of 10000, so the subtotal sent
  // must be exactly 10000.
  if (!rows->whole || rows->taxable_minor != request.subtotal_minor || request.discount_minor != 0) return std::nullopt;
  // Without GST the rows' tax is dropped from the total too: that same row then makes an invoice
  // of 10000 before round off.
  const std::int64_t tax = normalised.document_type == "invoice" ? 0 : rows->tax_minor;
  const auto before_round_off = money::checked_add(request.subtotal_minor, tax);
  const auto total = before_round_off ? money::checked_add(*before_round_off, request.round_off_minor) : std::nullopt;
  if (!total) return std::nullopt;
  return Amounts{tax, *total};
}

}  // namespace orvo::repositories::invoices
