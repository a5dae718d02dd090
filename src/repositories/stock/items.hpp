#pragma once

// The item master: item names, each once whatever its letter case, with a default HSN code, GST rate,
// sale rate and serial numbers. The schema's seed adds an entry for every purchased item description.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/fields.hpp"
#include "core/json_decode.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::items {

using fields::field;

struct ItemMaster {
  std::int64_t id = 0;
  std::string name;
  std::string hsn_code;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t sale_rate_minor = 0;
  // Stored as a JSON array of texts; a stored list of any other form fails the read of its row.
  std::vector<std::string> serial_numbers;

  static constexpr auto fields() {
    using R = ItemMaster;
    return std::tuple{field("id", &R::id, "id"),
                      field("name", &R::name, "name"),
                      field("hsnCode", &R::hsn_code, "hsn_code"),
                      field("gstRateBasisPoints", &R::gst_rate_basis_points, "gst_rate_basis_points"),
                      field("saleRateMinor", &R::sale_rate_minor, "sale_rate_minor"),
                      field("serialNumbers", &R::serial_numbers, "serial_numbers_json")};
  }
};

struct SaveItemMasterRequest {
  // None saves by name.
  std::optional<std::int64_t> id;
  std::string name;
  std::string hsn_code;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t sale_rate_minor = 0;
  std::vector<std::string> serial_numbers;

  static constexpr decode::RequestForm kRequest{"SaveItemMasterRequest"};
  static constexpr auto fields() {
    using R = SaveItemMasterRequest;
    return std::tuple{field("id", &R::id),
                      field("name", &R::name),
                      field("hsnCode", &R::hsn_code),
                      field("gstRateBasisPoints", &R::gst_rate_basis_points),
                      field("saleRateMinor", &R::sale_rate_minor),
                      fields::field_with_default("serialNumbers", &R::serial_numbers)};
  }
};

// The active entries ordered by name, ASCII letter case ignored.
Result<std::vector<ItemMaster>> list_item_master(sqlite::Connection& connection);

}  // namespace orvo::repositories::items
