/*
 * Reads the item master, converting each row and the serial list it keeps as JSON text in one
 * column. A column type error stays in the row reader for the query helper, while a bad serial
 * list becomes a failed Result for that row. The list therefore receives a vector of Results and
 * unwraps it, ending at the first failure.
 */
#include "repositories/items.hpp"

namespace orvo::repositories::items {
namespace {

// Accepts a list whole or not at all: ["A1", 7] gives nothing because of the number, while []
// gives an empty list.
std::optional<std::vector<std::string>> serial_list_from_json(const std::string& text) {
  auto parsed = parse_json(text);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<std::string> serials;
  serials.reserve(parsed->size());
  for (const auto& element : *parsed) {
    if (!element.is_string()) return std::nullopt;
    serials.push_back(element.get<std::string>());
  }
  return serials;
}

}  // namespace

void to_json(Json& json, const ItemMaster& item) {
  json = Json{{"id", item.id},
              {"name", item.name},
              {"hsnCode", item.hsn_code},
              {"gstRateBasisPoints", item.gst_rate_basis_points},
              {"saleRateMinor", item.sale_rate_minor},
              {"serialNumbers", item.serial_numbers}};
}

Result<ItemMaster> item_master_from_sql(sqlite::RowReader& row) {
  ItemMaster item{row.i64(0), row.text(1), row.text(2), row.i64(3), row.i64(4), {}};
  const std::string serials_text = row.text(5);
  // Leaves before parsing, so a mistyped column is reported as itself and not as a bad serial
  // list.
  if (row.error()) return item;
  auto serials = serial_list_from_json(serials_text);
  if (!serials)
    return fail(
        AppError::sqlite("Conversion error from type Text at index: 5, serial_numbers_json is not a JSON "
                         "array of texts"));
  item.serial_numbers = std::move(*serials);
  return item;
}

Result<std::vector<ItemMaster>> list_item_master(sqlite::Connection& connection) {
  ORVO_TRY(rows, sqlite::query_all(connection,
                                   std::string("SELECT ") + kItemMasterColumns +
                                       " FROM item_master WHERE active=1 ORDER BY name COLLATE NOCASE",
                                   item_master_from_sql));
  std::vector<ItemMaster> items;
  items.reserve(rows.size());
  for (auto& row : rows) {
    if (!row) return fail(std::move(row).error());
    items.push_back(std::move(*row));
  }
  return items;
}

}  // namespace orvo::repositories::items
