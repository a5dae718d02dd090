#pragma once

// The item master: item names, each once whatever its letter case, with a default HSN code, GST rate,
// sale rate and serial numbers. The schema's seed adds an entry for every purchased item description.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/json_decode.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::items {

struct ItemMaster {
  std::int64_t id = 0;
  std::string name;
  std::string hsn_code;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t sale_rate_minor = 0;
  std::vector<std::string> serial_numbers;
};

void to_json(Json& json, const ItemMaster& item);

struct SaveItemMasterRequest {
  // None saves by name.
  std::optional<std::int64_t> id;
  std::string name;
  std::string hsn_code;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t sale_rate_minor = 0;
  std::vector<std::string> serial_numbers;
};

// The columns every item-master read selects, in the order `item_master_from_sql` reads them.
inline constexpr const char* kItemMasterColumns =
    "id,name,hsn_code,gst_rate_basis_points,sale_rate_minor,serial_numbers_json";

// One row of kItemMasterColumns; a serial list that is not a JSON array of texts fails the row. Column type
// errors are left in `row` for the query helpers to report.
Result<ItemMaster> item_master_from_sql(sqlite::RowReader& row);

// The active entries ordered by name, ASCII letter case ignored.
Result<std::vector<ItemMaster>> list_item_master(sqlite::Connection& connection);

}  // namespace orvo::repositories::items

template <>
struct orvo::decode::RecordTraits<orvo::repositories::items::SaveItemMasterRequest> {
  using R = orvo::repositories::items::SaveItemMasterRequest;
  static constexpr std::string_view name = "SaveItemMasterRequest";
  static constexpr bool accepts_array = true;
  static constexpr auto repeated = RepeatedField::kRefused;
  static constexpr auto fields() {
    return std::tuple{field("id", &R::id),
                      field("name", &R::name),
                      field("hsnCode", &R::hsn_code),
                      field("gstRateBasisPoints", &R::gst_rate_basis_points),
                      field("saleRateMinor", &R::sale_rate_minor),
                      field_with_default("serialNumbers", &R::serial_numbers)};
  }
};
