/*
 * Reads purchases back, one by id or all together. The id in the sort order settles the sequence
 * of purchases sharing a date.
 */
#include "repositories/stock/stock.hpp"

#include "database/records.hpp"

namespace orvo::repositories::purchases {

Result<Purchase> get_purchase(sqlite::Connection& connection, std::int64_t id) {
  return sqlite::select_one<Purchase>(connection, "FROM purchases WHERE id=?1", id);
}

Result<std::vector<Purchase>> list_purchases(sqlite::Connection& connection) {
  return sqlite::select_all<Purchase>(connection, "FROM purchases ORDER BY purchase_date DESC,id DESC");
}

}  // namespace orvo::repositories::purchases
