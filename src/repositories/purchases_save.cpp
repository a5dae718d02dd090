/*
 * Checks a purchase request, works out its GST split and stores it as a new or a changed row.
 * save_purchase stops at the first check that fails, so their order decides which message is
 * shown, and nothing is written until all have passed. The GST mode is read first because it
 * decides whether the GST fields are checked or replaced. Insert and update then share one tuple
 * of values, and the reply is read back from the table.
 */
#include "repositories/purchases_save.hpp"

#include <string>
#include <tuple>
#include <unordered_set>

#include "core/gst.hpp"
#include "core/required_text.hpp"
#include "core/serial_numbers.hpp"
#include "core/text.hpp"
#include "repositories/settings.hpp"

namespace orvo::repositories::purchases {
namespace {

// Placeholders 1 to 20 follow the order of the `values` tuple in save_purchase. A new column must
// be added at the same place in both statements and in the tuple.
constexpr const char* kInsertPurchase =
    "INSERT INTO purchases(vendor_name,vendor_gstin,purchase_invoice_number,item_description,hsn_code,"
    "serial_number,purchase_date,quantity,gst_type,gst_rate_basis_points,taxable_minor,cgst_minor,sgst_minor,"
    "igst_minor,total_minor,sale_rate_minor,freight_minor,round_off_minor,notes,mrp_minor) "
    "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20)";
// Names the same twenty columns in the same order as the insert, so that one tuple serves both.
// The id comes last, as ?21, because it is passed after the unpacked tuple.
constexpr const char* kUpdatePurchase =
    "UPDATE purchases SET vendor_name=?1,vendor_gstin=?2,purchase_invoice_number=?3,item_description=?4,"
    "hsn_code=?5,serial_number=?6,purchase_date=?7,quantity=?8,gst_type=?9,gst_rate_basis_points=?10,"
    "taxable_minor=?11,cgst_minor=?12,sgst_minor=?13,igst_minor=?14,total_minor=?15,sale_rate_minor=?16,"
    "freight_minor=?17,round_off_minor=?18,notes=?19,mrp_minor=?20 WHERE id=?21";
// Shared by the check of the entered amounts and the guard on the split, so both failures read
// alike.
constexpr const char* kAmountSentence = "Enter a valid quantity, GST type, GST rate, and GST-inclusive amount";

// The GST fields as they will be stored: checked with GST mode on, emptied with it off.
struct GstFields {
  std::string vendor_gstin;
  std::string hsn_code;
  std::string gst_type;
  // One basis point is a hundredth of a percent, so 1800 means 18 percent.
  std::int64_t rate_basis_points = 0;
};

// With GST mode off, whatever the request holds in these fields is dropped, and the "intra" put in
// its place still passes the type check in save_purchase. With it on, the type and the rate are
// handed on untested, and save_purchase must check them before they are used.
Result<GstFields> gst_fields(const NewPurchase& request, bool gst_mode) {
  if (!gst_mode) return GstFields{"", "", std::string(kGstIntra), 0};
  ORVO_CHECK(require_text("Vendor GSTIN", request.vendor_gstin));
  ORVO_CHECK(require_text("Item HSN code", request.hsn_code));
  if (!settings::is_valid_gstin(request.vendor_gstin))
    return invalid("Vendor GSTIN must contain exactly 15 capital letters and numbers");
  if (!gst::is_hsn_digits(request.hsn_code)) return invalid("HSN code must contain numbers only");
  return GstFields{text::trimmed(request.vendor_gstin), text::trimmed(request.hsn_code), request.gst_type,
                   request.gst_rate_basis_points};
}

// The request's serial numbers, refused when repeated or more than the units bought.
Result<std::vector<std::string>> request_serials(const NewPurchase& request, std::unordered_set<std::string>& keys) {
  // The caller's key set is filled along the way and then goes to check_serials_unused, so both
  // checks compare serial numbers by the same key.
  auto serials = serial_numbers::parse(request.serial_number);
  bool repeated = false;
  // insert reports false in `second` when the key is already present, and that marks a repeat.
  // Keys are compared rather than the text, so two spellings with one key count as the same serial
  // number.
  for (const auto& serial : serials) repeated |= !keys.insert(serial_numbers::comparison_key(serial)).second;
  // Fewer serial numbers than units, or none, are accepted. A quantity of 2.5 allows two but not
  // three.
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
  // One stored value may list several serial numbers, so each is parsed and compared key by key.
  // Comparing the column as a whole would miss a match inside a list.
  for (const auto& list : others)
    for (const auto& serial : serial_numbers::parse(list))
      if (keys.contains(serial_numbers::comparison_key(serial)))
        return invalid("This product serial number already exists in purchases");
  return {};
}

// A missing price or MRP counts as 0, and the upper limit applies only when the MRP is above 0. A
// price of 500 is refused with an MRP of 450 but accepted with an MRP of 0 or none. Negative
// values get the same message.
Result<void> check_sale_rate(const NewPurchase& request) {
  const std::int64_t sale_rate = request.sale_rate_minor.value_or(0);
  const bool negative = sale_rate < 0 || request.mrp_minor.value_or(0) < 0;
  const bool above_mrp = request.mrp_minor && *request.mrp_minor > 0 && sale_rate > *request.mrp_minor;
  if (negative || above_mrp) return invalid("Sales Price cannot exceed MRP");
  return {};
}

}  // namespace

// Without an id the request becomes a new row; with one, it replaces the values of that row. Both
// paths go through the same checks and recompute the tax from the total.
Result<Purchase> save_purchase(sqlite::Connection& connection, const NewPurchase& request,
                               std::optional<std::int64_t> id) {
  ORVO_TRY(gst_mode, settings::gst_mode_enabled(connection));
  ORVO_CHECK(require_text("Vendor name", request.vendor_name));
  ORVO_CHECK(require_text("Purchase invoice number", request.purchase_invoice_number));
  ORVO_CHECK(require_text("Item description", request.item_description));
  ORVO_CHECK(require_text("Purchase date", request.purchase_date));
  ORVO_TRY(gst, gst_fields(request, gst_mode));

  const bool valid_type = gst.gst_type == kGstIntra || gst.gst_type == kGstInter;
  // Written as a negated "greater than" so that a NaN quantity is refused too; a test for "less
  // than or equal to 0" would let it through.
  if (!(request.quantity > 0) || request.total_minor <= 0 || !valid_type || !gst::is_listed_rate(gst.rate_basis_points))
    return invalid(kAmountSentence);

  std::unordered_set<std::string> serial_keys;
  ORVO_TRY(serials, request_serials(request, serial_keys));
  const std::string item_description = text::trimmed(request.item_description);
  // On an edit the id keeps the row from being compared with itself; otherwise saving it with
  // unchanged serial numbers would be refused. The trimmed description is used because that is the
  // form stored.
  ORVO_CHECK(check_serials_unused(connection, item_description, id, serial_keys));
  ORVO_CHECK(check_sale_rate(request));

  // A positive total at a listed rate always splits; the guard keeps a wrapped value out of the table.
  const auto split = gst::split_inclusive(request.total_minor, gst.rate_basis_points);
  if (!split) return invalid(kAmountSentence);
  // The total already contains the tax: 11800 at 18 percent is 10000 taxable and 1800 tax. An
  // "intra" purchase then stores 900 CGST and 900 SGST, an "inter" one 1800 IGST.
  const gst::TaxParts tax = gst::apportion_tax(split->tax_minor, gst.gst_type == kGstIntra);

  // Joined again from the parsed list, so the column holds the form that join gives and not the
  // text as typed.
  const std::string serial_text = serial_numbers::join(serials);
  // The order here is the order of the placeholders, and several neighbours share a type, so a
  // swap would compile and store amounts in the wrong columns. A missing sale rate, freight,
  // round-off or MRP is stored as 0, while notes are passed on as an optional.
  const auto values = std::tuple{text::trimmed(request.vendor_name),
                                 gst.vendor_gstin,
                                 text::trimmed(request.purchase_invoice_number),
                                 item_description,
                                 gst.hsn_code,
                                 serial_text,
                                 request.purchase_date,
                                 request.quantity,
                                 gst.gst_type,
                                 gst.rate_basis_points,
                                 split->taxable_minor,
                                 tax.cgst_minor,
                                 tax.sgst_minor,
                                 tax.igst_minor,
                                 request.total_minor,
                                 request.sale_rate_minor.value_or(0),
                                 request.freight_minor.value_or(0),
                                 request.round_off_minor.value_or(0),
                                 request.notes,
                                 request.mrp_minor.value_or(0)};
  if (!id) {
    // std::apply spreads the tuple into separate arguments, which become ?1 to ?20.
    ORVO_CHECK(
        std::apply([&](const auto&... v) { return sqlite::execute(connection, kInsertPurchase, v...); }, values));
    // The new id must be taken before any other insert on this connection, which would replace it.
    return get_purchase(connection, connection.last_insert_rowid());
  }
  // An id that matches no row changes nothing and is not noticed here; the lookup that follows
  // decides the answer.
  ORVO_CHECK(
      std::apply([&](const auto&... v) { return sqlite::execute(connection, kUpdatePurchase, v..., *id); }, values));
  return get_purchase(connection, *id);
}

}  // namespace orvo::repositories::purchases
