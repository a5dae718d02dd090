#include "core/sale_rows.hpp"

#include <limits>

#include "core/json.hpp"

namespace orvo {
namespace {

std::optional<std::int64_t> as_i64(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto unsigned_value = value.get<std::uint64_t>();
    if (unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(unsigned_value);
  }
  return std::nullopt;
}

SaleRow sale_row_from_json(const Json& object) {
  SaleRow row;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "purchaseId")
      row.purchase_id = as_i64(value);
    else if (key == "qty")
      row.qty = value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
    else if (key == "serial")
      row.serial = value.is_string() ? value.get<std::string>() : std::string();
    else if (key == "item")
      row.item = value.is_string() ? value.get<std::string>() : std::string();
    else if (key == "hsn")
      row.hsn = value.is_string() ? value.get<std::string>() : std::string();
    else if (key == "priceMinor")
      row.price_minor = as_i64(value).value_or(0);
    else if (key == "discountMinor")
      row.discount_minor = as_i64(value).value_or(0);
    else if (key == "rateMinor")
      row.rate_minor = as_i64(value).value_or(0);
    else if (key == "gstMinor")
      row.gst_minor = as_i64(value).value_or(0);
    else if (key == "totalMinor")
      row.total_minor = as_i64(value).value_or(0);
  }
  return row;
}

}  // namespace

std::optional<std::vector<SaleRow>> parse_sale_rows(std::string_view description) {
  auto parsed = parse_json(description);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<SaleRow> rows;
  rows.reserve(parsed->size());
  for (const auto& element : *parsed)
    if (element.is_object()) rows.push_back(sale_row_from_json(element));
  return rows;
}

}  // namespace orvo
