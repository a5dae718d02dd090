#pragma once

#include <filesystem>

#include "database/sqlite.hpp"

namespace orvo::database {

// What a connection may do once the schema sequence has brought its file up to date, which it does on every
// opening, a read's too: an older file is upgraded by whichever command opens it first.
enum class Access {
  ReadWrite,
  // Every later write is refused by SQLite ("attempt to write a readonly database"): a read command's
  // connection. Nothing saves after a read, and the shell runs no read while a close waits, so a read that
  // wrote would leave a change that no copy holds.
  QueryOnly,
};

// A new connection to the database file, with foreign keys on, WAL journaling and the whole schema sequence
// applied. Where the working database lies is for data safety to say (`data_safety::open_working_database`).
Result<sqlite::Connection> open_connection(const std::filesystem::path& file, Access access);

}  // namespace orvo::database
