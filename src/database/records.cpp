/*
 * Fills one record member from one column of the current row, with a failure left on the row
 * rather than returned.
 */
#include "database/records.hpp"

#include <fmt/format.h>

namespace orvo::sqlite {

void read_column(RowReader& row, int column, std::string& value) { value = row.text(column); }
void read_column(RowReader& row, int column, std::optional<std::string>& value) { value = row.optional_text(column); }
void read_column(RowReader& row, int column, std::int64_t& value) { value = row.i64(column); }
void read_column(RowReader& row, int column, std::optional<std::int64_t>& value) { value = row.optional_i64(column); }
void read_column(RowReader& row, int column, double& value) { value = row.f64(column); }
void read_column(RowReader& row, int column, bool& value) { value = row.i64(column) != 0; }

void read_column(RowReader& row, int column, std::vector<std::string>& value) {
  const std::string text = row.text(column);
  // With an error already on the row, the text is not parsed as JSON.
  if (row.error()) return;
  auto parsed = parse_json(text);
  if (parsed && parsed->is_array()) {
    value.reserve(parsed->size());
    for (auto& element : *parsed) {
      if (!element.is_string()) break;
      value.push_back(std::move(element.get_ref<std::string&>()));
    }
    // The sizes agree only if value came in empty and no element stopped the loop: ["a",1,"b"]
    // leaves 1 text against 3 elements and fails the row, while [] gives 0 against 0 and passes.
    if (value.size() == parsed->size()) return;
  }
  row.fail(AppError::sqlite(fmt::format("Conversion error from type Text at index: {}, {} is not a JSON array of texts",
                                        column, row.name(column))));
}

}  // namespace orvo::sqlite
