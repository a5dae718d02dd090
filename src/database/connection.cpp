#include "database/connection.hpp"

#include "database/schema.hpp"

namespace orvo::database {

Result<sqlite::Connection> open_connection(const std::filesystem::path& file, Access access) {
  ORVO_TRY(connection, sqlite::Connection::open(file, sqlite::Connection::kReadWrite));
  ORVO_CHECK(connection.execute_batch("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"));
  ORVO_CHECK(apply_schema(connection));
  // A flag of the connection, set after the upgrade on the one connection that made it: a second, read-only
  // opening would cost a second open and schema reading on every read.
  if (access == Access::QueryOnly) ORVO_CHECK(connection.execute_batch("PRAGMA query_only = ON;"));
  return connection;
}

}  // namespace orvo::database
