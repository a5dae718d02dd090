/*
 * Lists the item master with a single query, leaving out entries whose active flag is not 1.
 */
#include "repositories/stock/stock.hpp"

#include "database/records.hpp"

namespace orvo::repositories::items {

Result<std::vector<ItemMaster>> list_item_master(sqlite::Connection& connection) {
  return sqlite::select_all<ItemMaster>(connection, "FROM item_master WHERE active=1 ORDER BY name COLLATE NOCASE");
}

}  // namespace orvo::repositories::items
