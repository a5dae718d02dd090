#pragma once

#include <filesystem>

#include "database/sqlite.hpp"

namespace orvo::database {

// A new connection to the database file, with foreign keys on, WAL journaling and the whole schema sequence
// applied. Where the working database lies is for data safety to say (`data_safety::open_working_database`).
Result<sqlite::Connection> open_connection(const std::filesystem::path& file);

}  // namespace orvo::database
