/*
 * Turns a purchase request into a stored row. save_purchase reads the GST mode first, because
 * gst_fields needs it to choose between checking the GST fields and blanking them, and the later
 * steps use that result instead of the request. request_serials fills the key set that
 * check_serials_unused then compares with other purchases, so these two must run in that order.
 * The tax split follows the checks, and after the write the row is read back through get_purchase.
 */
#include "repositories/stock/stock.hpp"

#include <string>
#include <unordered_set>

#include "core/gst.hpp"
#include "core/required_text.hpp"
#include "core/serial_numbers.hpp"
#include "core/text.hpp"
#include "database/records.hpp"
#include "repositories/settings/settings.hpp"

namespace orvo::repositories::purchases {
namespace {

constexpr const char* kAmountSentence = "Enter a valid quantity, GST type, GST rate, and GST-inclusive amount";

// The GST fields as they will be stored: checked with GST mode on, emptied with it off.
struct GstFields {
  std::string vendor_gstin;
  std::string hsn_code;
  std::string gst_type;
  std::int64_t rate_basis_points = 0;
};

Result<GstFields> gst_fields(const NewPurchase& request, bool gst_mode) {
  // With GST mode off the request's GST fields are ignored, even if filled in. The fixed intra
  // type and rate 0 then pass through the same checks and split as a real rate.
  if (!gst_mode) return GstFields{"", "", std::string(kGstIntra), 0};
  ORVO_CHECK(require_text("Vendor GSTIN", request.vendor_gstin));
  ORVO_CHECK(require_text("Item HSN code", request.hsn_code));
  if (!settings::is_valid_gstin(request.vendor_gstin))
    return invalid("Vendor GSTIN must contain exactly 15 capital letters and numbers");
  if (!gst::is_hsn_digits(request.hsn_code)) return invalid("HSN code must contain numbers only");
  // Type and rate are handed on unchecked; save_purchase tests them for both modes.
  return GstFields{text::trimmed(request.vendor_gstin), text::trimmed(request.hsn_code), request.gst_type,
                   request.gst_rate_basis_points};
}

// The request's serial numbers, refused when repeated or more than the units bought.
Result<std::vector<std::string>> request_serials(const NewPurchase& request, std::unordered_set<std::string>& keys) {
  // Fills `keys` as it looks for repeats: insert reports false for a key already there. Fewer
  // serial numbers than units are accepted, so quantity 2.5 allows two serial numbers but refuses
  // three.
  auto serials = serial_numbers::parse(request.serial_number);
  bool repeated = false;
  for (const auto& serial : serials) repeated |= !keys.insert(serial_numbers::comparison_key(serial)).second;
  if (repeated || static_cast<double>(serials.size()) > request.quantity)
    return invalid("Serial numbers must be unique and cannot exceed purchased quantity");
  return serials;
}

// A serial number may appear once per product; the same text under another item description is allowed.
Result<void> check_serials_unused(sqlite::Connection& connection, std::string_view item_description,
                                  std::optional<std::int64_t> id, const std::unordered_set<std::string>& keys) {
  // Without serial numbers nothing can clash, so the query is skipped.
  if (keys.empty()) return {};
  // NOCASE folds exactly the ASCII letters, the rule that makes two descriptions one product.
  ORVO_TRY(others, sqlite::query_all(connection,
                                     "SELECT serial_number FROM purchases WHERE item_description=?1 COLLATE NOCASE "
                                     "AND (?2 IS NULL OR id<>?2)",
                                     sqlite::first_text, item_description, id));
  // One column holds a purchase's whole serial list, so each list is parsed and compared here by
  // key. The query has left out the purchase being rewritten, which would otherwise clash with its
  // own serial numbers.
  for (const auto& list : others)
    for (const auto& serial : serial_numbers::parse(list))
      if (keys.contains(serial_numbers::comparison_key(serial)))
        return invalid("This product serial number already exists in purchases");
  return {};
}

// A missing or zero MRP sets no ceiling. With an MRP of 10000 a sale rate of 10000 passes and
// 10001 is refused; a negative value of either is refused with the same message.
Result<void> check_sale_rate(const NewPurchase& request) {
  const std::int64_t sale_rate = request.sale_rate_minor.value_or(0);
  const bool negative = sale_rate < 0 || request.mrp_minor.value_or(0) < 0;
  const bool above_mrp = request.mrp_minor && *request.mrp_minor > 0 && sale_rate > *request.mrp_minor;
  if (negative || above_mrp) return invalid("Sales Price cannot exceed MRP");
  return {};
}

}  // namespace

Result<Purchase> save_purchase(sqlite::Connection& connection, const NewPurchase& request,
                               std::optional<std::int64_t> id) {
  ORVO_TRY(gst_mode, settings::gst_mode_enabled(connection));
  ORVO_CHECK(require_text("Vendor name", request.vendor_name));
  ORVO_CHECK(require_text("Purchase invoice number", request.purchase_invoice_number));
  ORVO_CHECK(require_text("Item description", request.item_description));
  ORVO_CHECK(require_text("Purchase date", request.purchase_date));
  ORVO_TRY(gst, gst_fields(request, gst_mode));

  // Tests the type and rate from gst_fields, not the request's, so an odd type sent while GST mode
  // is off does no harm. The quantity test is written as a negation because NaN fails every
  // comparison and would slip past `quantity <= 0`.
  const bool valid_type = gst.gst_type == kGstIntra || gst.gst_type == kGstInter;
  if (!(request.quantity > 0) || request.total_minor <= 0 || !valid_type || !gst::is_listed_rate(gst.rate_basis_points))
    return invalid(kAmountSentence);

  std::unordered_set<std::string> serial_keys;
  ORVO_TRY(serials, request_serials(request, serial_keys));
  // Trimmed once and used both for the serial lookup and for the stored row, so the lookup
  // compares the text in the form that is saved.
  const std::string item_description = text::trimmed(request.item_description);
  ORVO_CHECK(check_serials_unused(connection, item_description, id, serial_keys));
  ORVO_CHECK(check_sale_rate(request));

  // A positive total at a listed rate always splits; the guard keeps a wrapped value out of the table.
  const auto split = gst::split_inclusive(request.total_minor, gst.rate_basis_points);
  if (!split) return invalid(kAmountSentence);
  // Divides the tax already found by the split, so the request supplies only the total and never
  // the tax parts.
  const gst::TaxParts tax = gst::apportion_tax(split->tax_minor, gst.gst_type == kGstIntra);

  // The id stays at its default here: an insert yields the new one and an update is given its own.
  // Missing optional amounts become 0, while missing notes stay empty. Freight and round-off are
  // stored beside the total and take no part in the split.
  const Purchase stored{.vendor_name = text::trimmed(request.vendor_name),
                        .vendor_gstin = gst.vendor_gstin,
                        .purchase_invoice_number = text::trimmed(request.purchase_invoice_number),
                        .item_description = item_description,
                        .hsn_code = gst.hsn_code,
                        .serial_number = serial_numbers::join(serials),
                        .purchase_date = request.purchase_date,
                        .quantity = request.quantity,
                        .gst_type = gst.gst_type,
                        .gst_rate_basis_points = gst.rate_basis_points,
                        .taxable_minor = split->taxable_minor,
                        .cgst_minor = tax.cgst_minor,
                        .sgst_minor = tax.sgst_minor,
                        .igst_minor = tax.igst_minor,
                        .total_minor = request.total_minor,
                        .sale_rate_minor = request.sale_rate_minor.value_or(0),
                        .mrp_minor = request.mrp_minor.value_or(0),
                        .freight_minor = request.freight_minor.value_or(0),
                        .round_off_minor = request.round_off_minor.value_or(0),
                        .notes = request.notes};
  if (!id) {
    ORVO_TRY(new_id, sqlite::insert_record(connection, "purchases", stored));
    return get_purchase(connection, new_id);
  }
  ORVO_CHECK(sqlite::update_record(connection, "purchases", stored, *id));
  return get_purchase(connection, *id);
}

}  // namespace orvo::repositories::purchases
