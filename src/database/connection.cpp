#include "database/connection.hpp"

#include "database/schema.hpp"

namespace orvo::database {

Result<sqlite::Connection> open_connection(const std::filesystem::path& file) {
  ORVO_TRY(connection, sqlite::Connection::open(file, sqlite::Connection::kReadWrite));
  ORVO_CHECK(connection.execute_batch("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"));
  ORVO_CHECK(apply_schema(connection));
  return connection;
}

}  // namespace orvo::database
