#include "data_safety/restore.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "core/fd.hpp"
#include "data_safety/copies.hpp"
#include "data_safety/location_errors.hpp"
#include "data_safety/locations.hpp"
#include "data_safety/save.hpp"
#include "data_safety/working_path.hpp"
#include "data_safety/working_snapshot.hpp"
#include "database/schema.hpp"

namespace orvo::data_safety {
namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The chosen file, opened once and judged by what was opened: without waiting, since opening a named pipe
// would otherwise hold the restore, with the data-safety lock, until some other program writes to it.
Result<core::UniqueFd> open_chosen_file(const std::filesystem::path& source, struct stat& opened) {
  core::UniqueFd fd(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // Worded as SQLite words a file it cannot open, as for every other source of a copy.
  if (!fd) return fail(AppError::sqlite("unable to open database file: " + source.string()));
  if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
    return invalid("The file to restore is not a regular file");
  return fd;
}

// SQLite is handed the checked descriptor: it takes the file's path from the descriptor (and with it the
// journal or write-ahead log beside the file), not from the name the user chose, which may meanwhile name
// something else. That SQLite then has the very file checked open is confirmed before the copy starts.
Result<sqlite::Connection> open_chosen_database(const std::filesystem::path& source) {
  struct stat checked {};
  ORVO_TRY(fd, open_chosen_file(source, checked));
  ORVO_TRY(connection,
           sqlite::Connection::open("/proc/self/fd/" + std::to_string(fd.get()), sqlite::Connection::kReadOnly));
  struct stat named {};
  const auto moved = connection.file_moved();
  const auto name = connection.file_name();
  if (!moved || *moved || name.empty() || ::stat(name.c_str(), &named) != 0 || !same_file(named, checked))
    return invalid("The file to restore was replaced while it was being opened");
  return connection;
}

Result<void> check_business_database(sqlite::Connection& copy) {
  ORVO_TRY(tables, sqlite::query_one(copy,
                                     "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                     "name IN ('settings','jobs','customers')",
                                     sqlite::first_i64));
  if (tables != 3) return invalid("This file is not a Orvo business database");
  return {};
}

// A name as an SQL identifier: in double quotes, each double quote doubled.
std::string quoted_identifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The bytes that SQLite's hex() wrote, in upper-case digits.
std::string from_hex(std::string_view hex) {
  const auto nibble = [](char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; };
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
  return bytes;
}

// A restored file is outside input, and its own triggers and views would change what this program's
// statements do: a trigger can rewrite an invoice's total or take the name of one of the program's own
// triggers with another body, and a view can stand where the schema would create a table. The program's
// schema has no views, and its only triggers are the item-master ones that the schema sequence makes again,
// so every trigger and view goes. Their names are input too: read as bytes (through hex, untouched by text
// conversion) and quoted.
Result<void> remove_triggers_and_views(sqlite::Connection& copy) {
  struct SchemaObject {
    std::string type;
    std::string name;
  };
  // Triggers first: a trigger on a view goes with its view.
  ORVO_TRY(objects,
           sqlite::query_all(copy,
                             "SELECT type, hex(name) FROM sqlite_master WHERE type IN ('trigger','view') ORDER BY type",
                             [](sqlite::RowReader& row) {
                               return SchemaObject{row.text(0), from_hex(row.text(1))};
                             }));
  for (const auto& object : objects) {
    const std::string drop = (object.type == "view" ? "DROP VIEW " : "DROP TRIGGER ") + quoted_identifier(object.name);
    ORVO_CHECK(sqlite::execute(copy, drop));
  }
  return {};
}

// Runs the schema and migrations on the copy, as the next connection to the working database would: a file
// they fail on must never become the working database, or every later command would fail.
Result<void> bring_up_to_date(sqlite::Connection& copy) {
  auto applied = [&]() -> Result<void> {
    ORVO_CHECK(copy.execute_batch("PRAGMA foreign_keys = ON;"));
    ORVO_CHECK(remove_triggers_and_views(copy));
    return database::apply_schema(copy);
  }();
  if (applied) return {};
  // The copy is this program's own file in its own folder: a disk that fails while it is written there says
  // nothing about the chosen file.
  const AppError& error = applied.error();
  if (error.is_disk_failure())
    return fail(AppError::invalid_request(
        "The file could not be restored: the disk reported an error: " + error.display(), error.cause()));
  return invalid("This file cannot be restored because its data could not be brought up to date: " + error.display());
}

// Whether the working database, as the next connection finds it (one that first rolls back a copy left
// unfinished), holds the restore copy's data: the same schema and the same rows in every table. The copy is
// page for page what the online backup writes, so equal contents scan in the same order.
Result<bool> holds_restored_data(sqlite::Connection& copy, const std::filesystem::path& working) {
  ORVO_TRY(now, sqlite::Connection::open(working, sqlite::Connection::kReadWrite));
  ORVO_TRY(same_schema, sqlite::same_rows(copy, now, "SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master"));
  if (!same_schema) return false;
  // A virtual table keeps its rows in tables of its own, compared as any other.
  ORVO_TRY(tables, sqlite::query_all(copy, "SELECT hex(name) FROM sqlite_master WHERE type='table' AND rootpage<>0",
                                     [](sqlite::RowReader& row) { return from_hex(row.text(0)); }));
  for (const auto& table : tables) {
    ORVO_TRY(same_table, sqlite::same_rows(copy, now, "SELECT * FROM " + quoted_identifier(table)));
    if (!same_table) return false;
  }
  return true;
}

// Copies the restore copy into the working database. SQLite rolls back an unfinished copy, so the working
// database then keeps its content and the error stands. But an error can also come once the copy's commit
// has taken effect (the disk failing the folder flush that follows the journal's removal): the restored data
// is then in place, and the error is answered as the warning it is.
Result<std::optional<AppError>> overwrite_working_database(sqlite::Connection& copy,
                                                           const std::filesystem::path& working) {
  auto copied = [&]() -> Result<void> {
    ORVO_TRY(target, open_working_for_restore(working));
    return copy_pages(copy, target);
  }();
  if (copied) return std::nullopt;
  // Whatever cannot be confirmed counts as not restored.
  if (auto restored = holds_restored_data(copy, working); !restored || !*restored)
    return fail(std::move(copied).error());
  return std::optional<AppError>(std::move(copied).error());
}

// Keeps the current data as a snapshot in the application-data folder `local`, then in every other
// location, all from one copy of the working database. Answers the error text of the secondary safety
// snapshots, if any failed.
Result<std::optional<std::string>> keep_current_data(const std::filesystem::path& working,
                                                     const std::filesystem::path& local,
                                                     const std::vector<std::filesystem::path>& locations) {
  auto current = WorkingSnapshot::take(working);
  auto kept = current ? current->save_to({local}, true) : fail(current.error());
  if (!kept)
    return fail(AppError::invalid_request(
        "Restore cancelled: the local safety backup could not be created. " + kept.error().display(),
        kept.error().cause()));
  std::vector<std::filesystem::path> secondary;
  for (const auto& location : locations)
    if (location_key(location.string()) != location_key(local.string())) secondary.push_back(location);
  if (secondary.empty()) return std::nullopt;
  if (auto kept_there = current->save_to(secondary, true); !kept_there) return kept_there.error().display();
  return std::nullopt;
}

// What a restore that took effect tells besides its success.
struct RestoreWarnings {
  // The error text of the secondary safety snapshots, if any failed.
  std::optional<std::string> secondary;
  // The disk's error after the restored data was in place, if one came.
  std::optional<AppError> unflushed;
};

// The restore from the verified copy on.
Result<RestoreWarnings> restore_through_copy(const std::filesystem::path& source,
                                             const std::filesystem::path& copy_path,
                                             const std::filesystem::path& working, const std::filesystem::path& local,
                                             const std::vector<std::filesystem::path>& locations) {
  {
    ORVO_TRY(chosen, open_chosen_database(source));
    ORVO_CHECK(snapshot_database(chosen, copy_path));
  }
  ORVO_TRY(copy, sqlite::Connection::open(copy_path, sqlite::Connection::kReadWrite));
  ORVO_CHECK(check_business_database(copy));
  ORVO_CHECK(bring_up_to_date(copy));
  ORVO_TRY(secondary_failure, keep_current_data(working, local, locations));
  ORVO_TRY(unflushed, overwrite_working_database(copy, working));
  return RestoreWarnings{std::move(secondary_failure), std::move(unflushed)};
}

// A warning for one location, which its status shows too.
struct LocationWarning {
  std::string location;
  std::string text;
};

// Replaces the working database with the database file at `source`, in an order that keeps the current data
// recoverable: the file must be a regular file, is copied and verified, must be a business database of this
// system, and is brought up to the current schema on that copy; the current data is then kept as a snapshot
// in the application-data folder (the restore is cancelled when that fails) and in every other location, and
// only then is the working database overwritten through SQLite's online backup. A restore that took effect
// but needs attention emits its warnings and succeeds; it answers the warning that the status is to show for
// the working database's own location, if any.
Result<std::optional<LocationWarning>> restore_from_file(const AppHandle& app, const std::filesystem::path& source) {
  auto guard = data_safety_lock().acquire();
  if (!guard) return invalid("Data safety operation is unavailable");
  // A relative name would resolve against whatever folder the program was started in.
  if (!source.is_absolute()) return invalid("Choose the database file to restore by its full path");
  ORVO_TRY(working, working_database_path(app));
  ORVO_TRY(locations, backup_locations(app));
  const auto data_folder = working.parent_path();
  const auto local = data_folder.parent_path();
  if (data_folder.empty() || local.empty() || local == data_folder) return invalid("Invalid working database folder");

  const auto copy_path = data_folder / (".zarn-restore-" + unique_temp_suffix() + ".tmp");
  auto restored = restore_through_copy(source, copy_path, working, local, locations);
  remove_temp_database(copy_path);
  if (!restored) return fail(std::move(restored).error());
  std::optional<LocationWarning> unflushed;
  if (restored->unflushed) {
    unflushed = LocationWarning{locations.front().string(),
                                "Database restored successfully, but its folder could not be flushed to the disk, so "
                                "a power cut could still bring back the previous data: " +
                                    restored->unflushed->display()};
    app.emit(kWarningEvent, Json(unflushed->text));
  }
  if (restored->secondary)
    app.emit(kWarningEvent, Json("Database restored successfully. The local safety backup was created, but secondary "
                                 "locations need attention:\n" +
                                 *restored->secondary));
  return unflushed;
}

}  // namespace

Result<sqlite::Connection> open_working_for_restore(const std::filesystem::path& working) {
  ORVO_TRY(target, sqlite::Connection::open(working, sqlite::Connection::kReadWrite));
  // Set first, so that it also covers the change of journal mode, itself a commit through a rollback journal.
  ORVO_CHECK(target.execute_batch("PRAGMA synchronous=EXTRA;"));
  // The online backup cannot change the page size of a WAL-mode database; the next connection turns WAL on
  // again.
  ORVO_CHECK(target.execute_batch("PRAGMA journal_mode=DELETE;"));
  return target;
}

Result<void> restore_and_save(const AppHandle& app, Database& database, const std::filesystem::path& source) {
  ORVO_TRY(unflushed, restore_from_file(app, source));
  save_after_write(app, database);
  // Kept only now: the save succeeds at the working database's own location without writing there, and would
  // clear it at once.
  if (unflushed) location_errors().record(unflushed->location, std::move(unflushed->text));
  return {};
}

}  // namespace orvo::data_safety
