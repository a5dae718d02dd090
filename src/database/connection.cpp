#include "database/connection.hpp"

#include "data_safety/working_path.hpp"
#include "database/schema.hpp"

namespace orvo::database {

Result<sqlite::Connection> open_connection(const AppHandle& app) {
  ORVO_TRY(path, data_safety::working_database_path(app));
  ORVO_TRY(connection, sqlite::Connection::open(path, sqlite::Connection::kReadWrite));
  ORVO_CHECK(connection.execute_batch("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"));
  ORVO_CHECK(apply_schema(connection));
  return connection;
}

}  // namespace orvo::database
