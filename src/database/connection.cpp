#include "database/connection.hpp"

#include "data_safety/working_path.hpp"
#include "database/schema.hpp"

namespace orvo::database {

namespace {
constexpr int kBusyTimeoutMs = 5000;
}

Result<sqlite::Connection> open_connection(const AppHandle& app) {
  ORVO_TRY(path, data_safety::working_database_path(app));
  ORVO_TRY(connection, sqlite::Connection::open(
                           path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           kBusyTimeoutMs));
  ORVO_CHECK(connection.execute_batch("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"));
  ORVO_CHECK(apply_schema(connection));
  return connection;
}

}  // namespace orvo::database
