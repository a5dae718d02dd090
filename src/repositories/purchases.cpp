/*
 * Reads purchases back from the database and writes them as JSON. The single lookup and the list
 * share one column list and one row reader, so a purchase has the same content either way.
 * save_purchase finishes with the single lookup, so its reply is the row as stored.
 */
#include "repositories/purchases.hpp"

namespace orvo::repositories::purchases {
namespace {

// purchase_from_sql reads these 21 columns by position, 0 to 20. A column added at the end leaves
// the existing indices valid; one added in the middle shifts every index after it.
constexpr const char* kPurchaseColumns =
    "id,vendor_name,vendor_gstin,purchase_invoice_number,item_description,hsn_code,serial_number,purchase_date,"
    "quantity,gst_type,gst_rate_basis_points,taxable_minor,cgst_minor,sgst_minor,igst_minor,total_minor,"
    "sale_rate_minor,freight_minor,round_off_minor,notes,mrp_minor";

// Only notes is read as optional, so it is the one member that can tell a NULL from an empty
// value.
Purchase purchase_from_sql(sqlite::RowReader& row) {
  Purchase p;
  p.id = row.i64(0);
  p.vendor_name = row.text(1);
  p.vendor_gstin = row.text(2);
  p.purchase_invoice_number = row.text(3);
  p.item_description = row.text(4);
  p.hsn_code = row.text(5);
  p.serial_number = row.text(6);
  p.purchase_date = row.text(7);
  p.quantity = row.f64(8);
  p.gst_type = row.text(9);
  p.gst_rate_basis_points = row.i64(10);
  p.taxable_minor = row.i64(11);
  p.cgst_minor = row.i64(12);
  p.sgst_minor = row.i64(13);
  p.igst_minor = row.i64(14);
  p.total_minor = row.i64(15);
  p.sale_rate_minor = row.i64(16);
  p.freight_minor = row.i64(17);
  p.round_off_minor = row.i64(18);
  p.notes = row.optional_text(19);
  p.mrp_minor = row.i64(20);
  return p;
}

}  // namespace

// The 21 given to the writer equals the number of add calls, so keep the two in step when adding a
// key. Keys are paired with members by name, so mrpMinor can follow saleRateMinor although its
// column comes last.
void to_json(Json& json, const Purchase& p) {
  json = JsonObjectWriter(21)
             .add("id", p.id)
             .add("vendorName", p.vendor_name)
             .add("vendorGstin", p.vendor_gstin)
             .add("purchaseInvoiceNumber", p.purchase_invoice_number)
             .add("itemDescription", p.item_description)
             .add("hsnCode", p.hsn_code)
             .add("serialNumber", p.serial_number)
             .add("purchaseDate", p.purchase_date)
             .add("quantity", p.quantity)
             .add("gstType", p.gst_type)
             .add("gstRateBasisPoints", p.gst_rate_basis_points)
             .add("taxableMinor", p.taxable_minor)
             .add("cgstMinor", p.cgst_minor)
             .add("sgstMinor", p.sgst_minor)
             .add("igstMinor", p.igst_minor)
             .add("totalMinor", p.total_minor)
             .add("saleRateMinor", p.sale_rate_minor)
             .add("mrpMinor", p.mrp_minor)
             .add("freightMinor", p.freight_minor)
             .add("roundOffMinor", p.round_off_minor)
             .add("notes", p.notes)
             .done();
}

// The case of an unknown id is left to query_one; job_detail, by contrast, tests an optional and
// words its own error.
Result<Purchase> get_purchase(sqlite::Connection& connection, std::int64_t id) {
  return sqlite::query_one(connection, std::string("SELECT ") + kPurchaseColumns + " FROM purchases WHERE id=?1",
                           purchase_from_sql, id);
}

// Because dates compare as text, year-first dates sort correctly: "2024-10-01" comes before
// "2024-03-09" in this descending list.
Result<std::vector<Purchase>> list_purchases(sqlite::Connection& connection) {
  return sqlite::query_all(
      connection, std::string("SELECT ") + kPurchaseColumns + " FROM purchases ORDER BY purchase_date DESC,id DESC",
      purchase_from_sql);
}

}  // namespace orvo::repositories::purchases
