/*
 * Binds the item master, stock and purchase operations to their command names, with a data-safety
 * save after each successful write. Two operations take an optional last argument that the page
 * does not supply, so small wrappers fix it to no value. Without them the pattern would demand a
 * key for that parameter as well.
 */
#include "commands/patterns.hpp"
#include "repositories/stock/stock.hpp"

namespace orvo::commands {
namespace {

namespace items = repositories::items;
namespace purchases = repositories::purchases;

Result<std::vector<purchases::StockItem>> list_stock_items(sqlite::Connection& connection) {
  return purchases::stock_items(connection, std::nullopt);
}

// Passes no value as the last argument, which a request therefore cannot set; an update goes
// through its own command, which takes "purchaseId".
Result<purchases::Purchase> create_purchase(sqlite::Connection& connection, const purchases::NewPurchase& request) {
  return purchases::save_purchase(connection, request, std::nullopt);
}

}  // namespace

void register_stock_commands(CommandTable& table) {
  add_read(table, "list_item_master", &items::list_item_master);
  add_write(table, "save_item_master", &items::save_item_master, {"request"});
  add_read(table, "list_stock_items", &list_stock_items);
  add_write(table, "create_purchase", &create_purchase, {"request"});
  add_write(table, "update_purchase", &purchases::update_purchase, {"purchaseId", "request"});
  add_read(table, "list_purchases", &purchases::list_purchases);
}

}  // namespace orvo::commands
