#pragma once

#include "core/app_handle.hpp"
#include "database/sqlite.hpp"

namespace orvo::database {

// A new connection to the working database, with foreign keys on, WAL journaling and the whole schema
// sequence applied. Each command opens its own and drops it before it answers.
Result<sqlite::Connection> open_connection(const AppHandle& app);

}  // namespace orvo::database
