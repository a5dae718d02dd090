#pragma once

#include "repositories/items.hpp"

namespace orvo::repositories::items {

// Inserts an entry or updates the one of the same name (no id), or edits the entry `id` (its name
// included); answers the entry read back by name. Every check runs before the first write.
Result<ItemMaster> save_item_master(sqlite::Connection& connection, const SaveItemMasterRequest& request);

}  // namespace orvo::repositories::items
