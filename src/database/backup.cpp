/*
 * Drives one sqlite3_backup handle from start through repeated steps to finish, turning SQLite's
 * result codes into Step values or errors.
 */
#include "database/backup.hpp"

namespace orvo::sqlite {
namespace {

// A step's code names the failure; the destination's last message may belong to another call.
AppError backup_error(int rc) {
  const char* message = sqlite3_errstr(rc);
  return error_for(rc, message ? message : "backup failed");
}

}  // namespace

Result<Backup> Backup::start(Connection& source, Connection& destination) {
  sqlite3_backup* backup = sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
  if (!backup) return fail(last_error(destination.handle()));
  return Backup(backup);
}

Backup::~Backup() {
  if (backup_) sqlite3_backup_finish(backup_);
}

Result<Backup::Step> Backup::step(int pages) {
  const int rc = sqlite3_backup_step(backup_, pages);
  if (rc == SQLITE_DONE) return Step::Done;
  if (rc == SQLITE_OK) return Step::More;
  // An extended code keeps its primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
  // which is SQLITE_BUSY.
  const int primary = rc & 0xFF;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Step::Busy;
  return fail(backup_error(rc));
}

Result<void> Backup::finish() {
  // SQLite frees the handle even when it answers an error, so backup_ is emptied first and the
  // destructor cannot finish it again.
  if (const int rc = sqlite3_backup_finish(std::exchange(backup_, nullptr)); rc != SQLITE_OK)
    return fail(backup_error(rc));
  return {};
}

AppError busy_error() { return backup_error(SQLITE_BUSY); }

}  // namespace orvo::sqlite
