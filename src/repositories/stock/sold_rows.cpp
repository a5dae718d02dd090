#include "repositories/stock/sold_rows.hpp"

namespace orvo::repositories::purchases {

Result<void> for_each_sale_row(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice,
                               const std::function<void(const SaleRow&)>& visit) {
  ORVO_TRY(statement, connection.prepare(kSaleRowDescriptions));
  ORVO_CHECK(statement.bind_all(ignored_invoice));
  while (true) {
    ORVO_TRY(has_row, statement.step());
    if (!has_row) return {};
    sqlite::RowReader row = statement.row();
    const std::string description = row.text(0);
    if (row.error()) return fail(*row.error());
    if (auto list = parse_sale_rows(description))
      for (const SaleRow& sale_row : list->rows) visit(sale_row);
  }
}

}  // namespace orvo::repositories::purchases
