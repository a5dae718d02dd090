/*
 * Saves one item of the item master and answers the stored row. The request is checked and its
 * texts trimmed before the database is touched; then a request without an id inserts or overwrites
 * by name, and one with an id updates that row after check_edit has passed. No transaction is
 * opened here.
 */
#include "repositories/stock/stock.hpp"

#include <unordered_set>

#include "core/gst.hpp"
#include "core/serial_numbers.hpp"
#include "core/text.hpp"
#include "database/records.hpp"

namespace orvo::repositories::items {
namespace {

// Each element is one serial number, trimmed; unlike a purchase's list it is not split at line breaks and
// "N/A" is an ordinary text.
Result<std::vector<std::string>> kept_serials(const std::vector<std::string>& sent) {
  std::vector<std::string> kept;
  std::unordered_set<std::string> keys;
  for (const auto& element : sent) {
    std::string serial = text::trimmed(element);
    // Blank elements are dropped before the duplicate test, so several of them are no error.
    if (serial.empty()) continue;
    // Duplicates are judged by the comparison key, but the trimmed text is what is kept. insert()
    // reports false when the key was already there.
    if (!keys.insert(serial_numbers::comparison_key(serial)).second)
      return invalid("Enter each serial number only once for this item");
    kept.push_back(std::move(serial));
  }
  return kept;
}

Result<void> check_edit(sqlite::Connection& connection, std::int64_t id, std::string_view name) {
  // Only an active item can be edited; an inactive one is refused as if it were gone.
  ORVO_TRY(exists, sqlite::query_one(connection, "SELECT EXISTS(SELECT 1 FROM item_master WHERE id=?1 AND active=1)",
                                     sqlite::first_i64, id));
  if (!exists) return invalid("The item being edited no longer exists");
  // Inactive items are not left out, so their names count as taken too. Excluding the item's own
  // id lets it keep its name or change only the letter case.
  ORVO_TRY(taken, sqlite::query_one(connection,
                                    "SELECT EXISTS(SELECT 1 FROM item_master WHERE name=?1 COLLATE NOCASE AND id<>?2)",
                                    sqlite::first_i64, name, id));
  if (taken) return invalid("Another item already uses this name. Choose a different item name");
  return {};
}

}  // namespace

Result<ItemMaster> save_item_master(sqlite::Connection& connection, const SaveItemMasterRequest& request) {
  const std::string name = text::trimmed(request.name);
  if (name.empty()) return invalid("Item name is required");
  if (!gst::is_hsn_digits(request.hsn_code)) return invalid("HSN code must contain numbers only");
  // A sale rate of 0 is accepted; only negative ones are refused.
  if (!gst::is_listed_rate(request.gst_rate_basis_points) || request.sale_rate_minor < 0)
    return invalid("Enter a valid GST rate and sale rate");
  ORVO_TRY(serials, kept_serials(request.serial_numbers));
  // The whole list is stored as one JSON text and replaces the earlier one: " A1 ", "" and "B2"
  // are kept as "A1" and "B2".
  const std::string serials_json = dump_json(Json(serials));
  const std::string hsn_code = text::trimmed(request.hsn_code);

  if (!request.id) {
    // A name that already exists is not refused here: its row takes the new values, and active=1
    // brings an inactive item back.
    ORVO_CHECK(sqlite::execute(
        connection,
        "INSERT INTO item_master(name,hsn_code,gst_rate_basis_points,sale_rate_minor,serial_numbers_json) "
        "VALUES(?1,?2,?3,?4,?5) ON CONFLICT(name) DO UPDATE SET hsn_code=excluded.hsn_code,"
        "gst_rate_basis_points=excluded.gst_rate_basis_points,sale_rate_minor=excluded.sale_rate_minor,"
        "serial_numbers_json=excluded.serial_numbers_json,active=1,updated_at=CURRENT_TIMESTAMP",
        name, hsn_code, request.gst_rate_basis_points, request.sale_rate_minor, serials_json));
  } else {
    // The update below matches on the id alone, so the active and name rules rest on this check
    // coming first.
    ORVO_CHECK(check_edit(connection, *request.id, name));
    ORVO_CHECK(sqlite::execute(connection,
                               "UPDATE item_master SET name=?1,hsn_code=?2,gst_rate_basis_points=?3,sale_rate_minor=?4,"
                               "serial_numbers_json=?5,updated_at=CURRENT_TIMESTAMP WHERE id=?6",
                               name, hsn_code, request.gst_rate_basis_points, request.sale_rate_minor, serials_json,
                               *request.id));
  }
  // Read back by name because that works for both branches: a new item's id is not known here, and
  // an insert that became an update adds no row.
  return sqlite::select_one<ItemMaster>(connection, "FROM item_master WHERE name=?1 COLLATE NOCASE", name);
}

}  // namespace orvo::repositories::items
