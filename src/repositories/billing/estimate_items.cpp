#include "repositories/billing/estimate_items.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/gst.hpp"
#include "core/json.hpp"
#include "core/money.hpp"

namespace orvo::repositories::estimates {
namespace {

// Objects keyed in byte order, as the invoice description has always been written.
using SortedJson = nlohmann::json;

// What a conversion writes into each line.
constexpr const char* kConversionFigures[] = {"rateMinor", "gstMinor", "gstRateBasisPoints", "totalMinor"};

std::optional<std::int64_t> as_i64(const SortedJson& value) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

std::optional<std::int64_t> integer_member(const SortedJson& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? std::nullopt : as_i64(*found);
}

// A quantity of 0 or below would divide by nothing; a missing or non-numeric one is one unit.
double quantity_of(const SortedJson& object) {
  const auto found = object.find("qty");
  if (found == object.end() || !found->is_number()) return 1.0;
  return std::max(found->get<double>(), 0.01);
}

std::int64_t line_total_of(const SortedJson& object, double quantity) {
  if (const auto total = integer_member(object, "totalMinor")) return *total;
  const std::int64_t rate = integer_member(object, "rateMinor").value_or(0);
  return money::round_saturating(static_cast<double>(rate) * quantity);
}

}  // namespace

Result<std::string> items_with_gst(std::string_view items_json, std::int64_t tax_minor,
                                   std::int64_t rate_basis_points) {
  const auto parsed = parse_json(items_json);
  if (!parsed || !parsed->is_array()) return invalid("Estimate items are not valid");
  SortedJson items = *parsed;

  struct Line {
    SortedJson* object;
    double quantity;
  };
  std::vector<Line> lines;
  std::vector<std::int64_t> totals;
  // The lines' totals add up on the printed forms: beyond the 64-bit range they add up to nothing.
  std::optional<std::int64_t> sum = 0;
  for (SortedJson& element : items) {
    if (!element.is_object()) continue;
    const double quantity = quantity_of(element);
    lines.push_back({&element, quantity});
    totals.push_back(line_total_of(element, quantity));
    sum = sum ? money::checked_add(*sum, totals.back()) : std::nullopt;
  }
  if (!sum) return invalid("Estimate items could not be converted");
  // Shared out rather than split line by line with the last line taking what is left: many small lines
  // each rounded up left the last one below zero.
  const std::vector<std::int64_t> shares = gst::share_by_line_totals(tax_minor, totals);
  for (std::size_t line = 0; line < lines.size(); ++line) {
    SortedJson& object = *lines[line].object;
    const auto taxable = money::checked_sub(totals[line], shares[line]);
    if (!taxable) return invalid("Estimate items could not be converted");
    object["rateMinor"] = money::round_saturating(static_cast<double>(*taxable) / lines[line].quantity);
    object["gstMinor"] = shares[line];
    object["gstRateBasisPoints"] = rate_basis_points;
    object["totalMinor"] = totals[line];
  }
  return items.dump(-1, ' ', false, SortedJson::error_handler_t::replace);
}

bool replaced_by_sale_rows(std::string_view description, std::string_view items_json) {
  // Compared without regard to key order: the conversion writes its lines' keys sorted.
  const auto lines = [](std::string_view text) -> std::optional<SortedJson> {
    auto parsed = parse_json(text);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    SortedJson lines = *parsed;
    for (auto& line : lines)
      if (line.is_object())
        for (const char* figure : kConversionFigures) line.erase(figure);
    return lines;
  };
  const auto invoice = lines(description);
  if (!invoice) return false;
  const auto estimate = lines(items_json);
  return !estimate || *invoice != *estimate;
}

}  // namespace orvo::repositories::estimates
