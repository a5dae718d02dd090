#pragma once

// A small RAII layer over the SQLite C API: a connection, a statement prepared for each use with numbered
// parameters, a row reader with strict column types, and a deferred transaction that rolls back unless
// committed. Every failure is an AppError of kind Sqlite carrying SQLite's own message, and as its cause a
// failing disk, a full one or a busy database when SQLite's result code says so.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app_error.hpp"

namespace orvo::sqlite {

class Connection;

// The error of a failed call that answered `result_code` (primary or extended), its cause told by the code.
AppError error_for(int result_code, std::string message);
// The error of the last failed call on a connection.
AppError last_error(sqlite3* db);
AppError no_rows_error();

// Reads the columns of the current row. The first failing read is remembered and later reads return empty
// values, so a mapper can read a whole row and check `error()` once.
class RowReader {
 public:
  explicit RowReader(sqlite3_stmt* statement) : statement_(statement) {}

  std::int64_t i64(int column);
  double f64(int column);
  std::string text(int column);
  // The same text without a copy: a view of SQLite's own bytes, valid until the next step, unless they are
  // not UTF-8, when it views the copy made valid in `repaired`.
  std::string_view text_view(int column, std::string& repaired);
  // Fails the row as `text` would when the column is no text, without reading its bytes; true when it is one.
  bool require_text(int column) { return expect(column, SQLITE_TEXT, "a text"); }
  std::optional<std::int64_t> optional_i64(int column);
  std::optional<std::string> optional_text(int column);
  bool is_null(int column) const;
  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
  int type(int column) const { return sqlite3_column_type(statement_, column); }
  // The column's name as the statement gives it.
  std::string name(int column) const;
  // Fails the row with an error of the caller's, unless an earlier read already failed it.
  void fail(AppError error) {
    if (!error_) error_ = std::move(error);
  }

  const std::optional<AppError>& error() const { return error_; }

 private:
  bool expect(int column, int type, const char* wanted);
  // The column's bytes as stored, or none when it is not a text.
  std::optional<std::string_view> stored_text(int column);

  sqlite3_stmt* statement_;
  std::optional<AppError> error_;
};

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3_stmt* statement, sqlite3* db) : statement_(statement), db_(db) {}
  Statement(Statement&& other) noexcept { *this = std::move(other); }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters are numbered from 1, as ?1, ?2... in the SQL text.
  Result<void> bind(int index, std::int64_t value);
  Result<void> bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Result<void> bind(int index, double value);
  Result<void> bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  Result<void> bind(int index, std::string_view value);
  Result<void> bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Result<void> bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Result<void> bind(int index, std::nullopt_t);
  template <class T>
  Result<void> bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, std::nullopt);
  }

  template <class... Params>
  Result<void> bind_all(const Params&... params) {
    int index = 0;
    Result<void> result;
    ((result ? (result = bind(++index, params), 0) : 0), ...);
    return result;
  }

  // True when a row is ready to be read, false when the statement is done.
  Result<bool> step();
  // Makes the statement ready to run again with new parameters.
  void reset();

  RowReader row() const { return RowReader(statement_); }

 private:
  sqlite3_stmt* statement_ = nullptr;
  sqlite3* db_ = nullptr;
};

class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* db) : db_(db) {}
  Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // How every database file the program writes is opened: read-write, created when missing, URI file names,
  // and no mutex of SQLite's own (a connection stays with the command, or the copy, that opened it).
  static constexpr int kReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  // How a file is opened only to be read or copied: never created, and with SQLite's own mutex, since such a
  // connection may be handed to another thread (a save's source check).
  static constexpr int kReadOnly = SQLITE_OPEN_READONLY;

  // Opens by absolute path: a relative "file:..." name would otherwise be read as a URI. A statement waits
  // up to 5000 ms for a lock another process holds before it fails with "database is locked".
  static Result<Connection> open(const std::filesystem::path& path, int flags);

  sqlite3* handle() const { return db_; }
  // Runs a batch of statements without parameters.
  Result<void> execute_batch(const char* sql);
  Result<Statement> prepare(std::string_view sql);
  std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
  std::int64_t changes() const { return sqlite3_changes64(db_); }
  bool in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }
  // The path of the file SQLite holds open as the main database; empty for one in memory.
  std::filesystem::path file_name() const;
  // Whether that file has been renamed or removed since it was opened; an error when SQLite cannot tell.
  Result<bool> file_moved() const;
  // Whether the main database's table has the column (names compared as SQLite does, without regard to
  // letter case). Read from the schema already in memory, without running a statement.
  bool has_column(const char* table, const char* column) const {
    return sqlite3_table_column_metadata(db_, "main", table, column, nullptr, nullptr, nullptr, nullptr, nullptr) ==
           SQLITE_OK;
  }

 private:
  sqlite3* db_ = nullptr;
};

// "BEGIN DEFERRED" on creation; rolled back on destruction unless committed.
class Transaction {
 public:
  static Result<Transaction> begin(Connection& connection);
  Transaction(Transaction&& other) noexcept : connection_(std::exchange(other.connection_, nullptr)) {}
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction();

  Result<void> commit();

 private:
  explicit Transaction(Connection& connection) : connection_(&connection) {}
  Connection* connection_;
};

// Prepares `sql`, binds `params` as ?1, ?2... and runs it to the end; returns the number of changed rows.
template <class... Params>
Result<std::int64_t> execute(Connection& connection, std::string_view sql, const Params&... params) {
  ORVO_TRY(statement, connection.prepare(sql));
  ORVO_CHECK(statement.bind_all(params...));
  while (true) {
    ORVO_TRY(has_row, statement.step());
    if (!has_row) break;
  }
  return connection.changes();
}

// Every row of a query, each turned into a value by `map(RowReader&)`.
template <class Map, class... Params>
auto query_all(Connection& connection, std::string_view sql, Map map, const Params&... params)
    -> Result<std::vector<std::invoke_result_t<Map, RowReader&>>> {
  using Value = std::invoke_result_t<Map, RowReader&>;
  ORVO_TRY(statement, connection.prepare(sql));
  ORVO_CHECK(statement.bind_all(params...));
  std::vector<Value> values;
  while (true) {
    ORVO_TRY(has_row, statement.step());
    if (!has_row) break;
    RowReader reader = statement.row();
    Value value = map(reader);
    if (reader.error()) return std::unexpected(*reader.error());
    values.push_back(std::move(value));
  }
  return values;
}

// The first row of a query, or none.
template <class Map, class... Params>
auto query_optional(Connection& connection, std::string_view sql, Map map, const Params&... params)
    -> Result<std::optional<std::invoke_result_t<Map, RowReader&>>> {
  using Value = std::invoke_result_t<Map, RowReader&>;
  ORVO_TRY(statement, connection.prepare(sql));
  ORVO_CHECK(statement.bind_all(params...));
  ORVO_TRY(has_row, statement.step());
  if (!has_row) return std::optional<Value>{};
  RowReader reader = statement.row();
  Value value = map(reader);
  if (reader.error()) return std::unexpected(*reader.error());
  return std::optional<Value>{std::move(value)};
}

// The first row of a query; no row is the error "Query returned no rows".
template <class Map, class... Params>
auto query_one(Connection& connection, std::string_view sql, Map map, const Params&... params)
    -> Result<std::invoke_result_t<Map, RowReader&>> {
  ORVO_TRY(row, query_optional(connection, sql, std::move(map), params...));
  if (!row) return std::unexpected(no_rows_error());
  return std::move(*row);
}

// Whether a query without parameters answers the same rows in the same order on two databases, value for
// value: the same storage class and the same bytes.
Result<bool> same_rows(Connection& a, Connection& b, const std::string& sql);

// Common single-column mappers.
inline std::int64_t first_i64(RowReader& row) { return row.i64(0); }
inline std::string first_text(RowReader& row) { return row.text(0); }
inline std::optional<std::string> first_optional_text(RowReader& row) { return row.optional_text(0); }

}  // namespace orvo::sqlite
