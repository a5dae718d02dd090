/*
 * Turns SQLite's C calls into owned handles and AppError results. A connection prepares a
 * statement, the statement binds its parameters and steps, and after each step that yields a row a
 * reader takes the columns out by type. Failure messages are read from the connection itself, so
 * they must be fetched before another call on it replaces them. A transaction keeps only a pointer
 * to its connection, which therefore has to outlive it and stay in place. Comparing two databases
 * steps the same query on both at once.
 */
#include "database/sqlite.hpp"

#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "core/text.hpp"

namespace orvo::sqlite {
namespace {

constexpr int kBusyTimeoutMs = 5000;

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

AppError::Cause cause_of(int result_code) {
  // Extended codes keep the primary code in their low byte: SQLITE_IOERR_WRITE is 778 (0x30A), and
  // masking leaves 10, which is SQLITE_IOERR.
  switch (result_code & 0xFF) {
    case SQLITE_IOERR:
      return AppError::Cause::DiskIo;
    case SQLITE_FULL:
      return AppError::Cause::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return AppError::Cause::Busy;
    default:
      return AppError::Cause::Other;
  }
}

}  // namespace

AppError error_for(int result_code, std::string message) {
  return AppError::sqlite(std::move(message), cause_of(result_code));
}

AppError last_error(sqlite3* db) {
  // SQLite leaves the handle null when it cannot allocate memory for the connection, so there is
  // nothing to ask for a message.
  if (!db) return AppError::sqlite("out of memory");
  return error_for(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

AppError no_rows_error() { return AppError::sqlite("Query returned no rows"); }

// ---- RowReader

bool RowReader::expect(int column, int type, const char* wanted) {
  if (error_) return false;
  const int actual = sqlite3_column_type(statement_, column);
  // An integer passes where a real is wanted, so a stored 3 reads as 3.0; a real is refused where
  // an integer is wanted.
  if (actual == type || (type == SQLITE_FLOAT && actual == SQLITE_INTEGER)) return true;
  error_ = AppError::sqlite(fmt::format("Invalid column type {} at index: {}, name: {} (expected {})",
                                        type_name(actual), column, name(column), wanted));
  return false;
}

std::int64_t RowReader::i64(int column) {
  return expect(column, SQLITE_INTEGER, "an integer") ? sqlite3_column_int64(statement_, column) : 0;
}

double RowReader::f64(int column) {
  return expect(column, SQLITE_FLOAT, "a real") ? sqlite3_column_double(statement_, column) : 0.0;
}

std::optional<std::string_view> RowReader::stored_text(int column) {
  if (!require_text(column)) return std::nullopt;
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // Asked after the text call, so the size is that of the UTF-8 form just returned, and a NUL
  // inside the text does not cut it short.
  const int size = sqlite3_column_bytes(statement_, column);
  return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(size));
}

// A restored or older database may hold bytes that are not UTF-8; they reach JSON replies as U+FFFD.
std::string RowReader::text(int column) {
  const auto stored = stored_text(column);
  return stored ? text::valid_utf8(*stored) : std::string();
}

// `repaired` is written only when the stored bytes are not UTF-8; the result then points into it,
// so it must live as long as the view.
std::string_view RowReader::text_view(int column, std::string& repaired) {
  const auto stored = stored_text(column);
  if (!stored) return {};
  if (text::is_utf8(*stored)) return *stored;
  repaired = text::valid_utf8(*stored);
  return repaired;
}

std::string RowReader::name(int column) const {
  const char* name = sqlite3_column_name(statement_, column);
  return name ? name : "";
}

bool RowReader::is_null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::optional<std::int64_t> RowReader::optional_i64(int column) {
  // NULL is tested first because the strict read would fail the row on it; a value of another
  // wrong type still does.
  if (is_null(column)) return std::nullopt;
  return i64(column);
}

std::optional<std::string> RowReader::optional_text(int column) {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

// ---- Statement

Statement& Statement::operator=(Statement&& other) noexcept {
  // Without this check a self-move would finalize the statement and then keep the dead pointer.
  // The move constructor also comes through here, relying on both members starting as null.
  if (this != &other) {
    if (statement_) sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Statement::~Statement() {
  if (statement_) sqlite3_finalize(statement_);
}

Result<void> Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) return fail(last_error(db_));
  return {};
}

Result<void> Statement::bind(int index, double value) {
  if (sqlite3_bind_double(statement_, index, value) != SQLITE_OK) return fail(last_error(db_));
  return {};
}

Result<void> Statement::bind(int index, std::string_view value) {
  // SQLite binds a null pointer as NULL, so an empty view without storage is bound as an empty text.
  const char* bytes = value.data() ? value.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may go away
  // before the statement runs.
  if (sqlite3_bind_text64(statement_, index, bytes, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    return fail(last_error(db_));
  return {};
}

Result<void> Statement::bind(int index, std::nullopt_t) {
  if (sqlite3_bind_null(statement_, index) != SQLITE_OK) return fail(last_error(db_));
  return {};
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(last_error(db_));
}

void Statement::reset() {
  sqlite3_reset(statement_);
  // A reset alone keeps the old values; clearing them makes a parameter that is not bound again
  // NULL instead of a leftover from the last run.
  sqlite3_clear_bindings(statement_);
}

// ---- Connection

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    if (db_) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  // With close_v2, a connection that still has unfinalized statements is freed when the last of
  // them goes, so the two may be destroyed in either order.
  if (db_) sqlite3_close_v2(db_);
}

Result<Connection> Connection::open(const std::filesystem::path& path, int flags) {
  std::error_code error_code;
  const auto absolute = std::filesystem::absolute(path, error_code);
  if (error_code || path.empty()) return fail(AppError::sqlite("unable to open database file: " + path.string()));
  const std::string name = absolute.string();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  // SQLite usually returns a handle even when opening fails, and it must still be closed. Taking
  // ownership before the check covers every return below.
  Connection connection(db);
  if (rc != SQLITE_OK) {
    AppError error = last_error(db);
    // SQLite's own message here does not name the file, so the absolute path is added to it.
    if ((rc & 0xFF) == SQLITE_CANTOPEN) error = error_for(rc, error.message() + ": " + name);
    return fail(std::move(error));
  }
  sqlite3_extended_result_codes(db, 1);
  if (sqlite3_busy_timeout(db, kBusyTimeoutMs) != SQLITE_OK) return fail(last_error(db));
  return connection;
}

Result<void> Connection::execute_batch(const char* sql) {
  char* message = nullptr;
  // Execution stops at the first failing statement; the effects of earlier ones stay unless a
  // transaction around the batch is rolled back.
  if (const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message); rc != SQLITE_OK) {
    AppError error = error_for(rc, message ? message : sqlite3_errmsg(db_));
    // The message was allocated by SQLite and has been copied into the error by now; freeing null
    // does nothing.
    sqlite3_free(message);
    return fail(std::move(error));
  }
  return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // The length is passed, so the view needs no terminating NUL. Only the first statement in the
  // text is compiled.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
    return fail(last_error(db_));
  return Statement(statement, db_);
}

std::filesystem::path Connection::file_name() const {
  const char* name = sqlite3_db_filename(db_, "main");
  return name ? name : "";
}

Result<bool> Connection::file_moved() const {
  int moved = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return fail(last_error(db_));
  return moved != 0;
}

// ---- Comparing two databases

namespace {

using StatementHandle = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Result<StatementHandle> prepare_without_parameters(Connection& connection, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return fail(last_error(connection.handle()));
  }
  return StatementHandle(statement, &sqlite3_finalize);
}

bool same_value(sqlite3_stmt* a, sqlite3_stmt* b, int column) {
  const int type = sqlite3_column_type(a, column);
  // Storage classes are compared before values, so integer 1 and real 1.0 count as different.
  if (type != sqlite3_column_type(b, column)) return false;
  if (type == SQLITE_NULL) return true;
  if (type == SQLITE_INTEGER) return sqlite3_column_int64(a, column) == sqlite3_column_int64(b, column);
  if (type == SQLITE_FLOAT) return sqlite3_column_double(a, column) == sqlite3_column_double(b, column);
  // Text and blobs are both compared as raw bytes, without collation: "a" and "A" differ. An empty
  // blob may come back as a null pointer, which is why memcmp is skipped at size 0.
  const void* left = sqlite3_column_blob(a, column);
  const int size = sqlite3_column_bytes(a, column);
  const void* right = sqlite3_column_blob(b, column);
  return size == sqlite3_column_bytes(b, column) && (size == 0 || std::memcmp(left, right, size) == 0);
}

}  // namespace

Result<bool> same_rows(Connection& a, Connection& b, const std::string& sql) {
  ORVO_TRY(left, prepare_without_parameters(a, sql));
  ORVO_TRY(right, prepare_without_parameters(b, sql));
  const int columns = sqlite3_column_count(left.get());
  if (columns != sqlite3_column_count(right.get())) return false;
  while (true) {
    const int on_left = sqlite3_step(left.get());
    if (on_left != SQLITE_ROW && on_left != SQLITE_DONE) return fail(last_error(a.handle()));
    const int on_right = sqlite3_step(right.get());
    if (on_right != SQLITE_ROW && on_right != SQLITE_DONE) return fail(last_error(b.handle()));
    // One side has run out first: with 3 rows against 2, the third step gives a row on the left
    // and done on the right.
    if (on_left != on_right) return false;
    if (on_left == SQLITE_DONE) return true;
    for (int column = 0; column < columns; ++column)
      if (!same_value(left.get(), right.get(), column)) return false;
  }
}

// ---- Transaction

Result<Transaction> Transaction::begin(Connection& connection) {
  ORVO_CHECK(connection.execute_batch("BEGIN DEFERRED"));
  return Transaction(connection);
}

Transaction::~Transaction() {
  // Some errors make SQLite roll back by itself, so a transaction may no longer be open here. The
  // pointer is null after a move or a commit.
  if (connection_ && connection_->in_transaction())
    sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

Result<void> Transaction::commit() {
  // Clearing the member first takes the destructor out of play, so this method must finish the
  // transaction itself and can be called only once.
  Connection* connection = std::exchange(connection_, nullptr);
  auto committed = connection->execute_batch("COMMIT");
  // A COMMIT refused because the database is busy leaves the transaction open. The error is
  // already held in `committed`, so the rollback cannot replace it.
  if (!committed && connection->in_transaction())
    sqlite3_exec(connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  return committed;
}

}  // namespace orvo::sqlite
