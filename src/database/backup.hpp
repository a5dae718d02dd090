#pragma once

// SQLite's online backup of one open database into another, a number of pages a step: what every database
// copy of data safety is made with. How long to wait for a busy source, and whether to pause between steps,
// is the caller's to decide.

#include <sqlite3.h>

#include <utility>

#include "database/sqlite.hpp"

namespace orvo::sqlite {

class Backup {
 public:
  // The copy of the source's main database over the destination's, begun with no page copied yet. Both
  // connections must outlive it.
  static Result<Backup> start(Connection& source, Connection& destination);
  Backup(Backup&& other) noexcept : backup_(std::exchange(other.backup_, nullptr)) {}
  Backup& operator=(Backup&&) = delete;
  Backup(const Backup&) = delete;
  Backup& operator=(const Backup&) = delete;
  // A copy left unfinished is ended here, and the destination keeps what it held.
  ~Backup();

  enum class Step { More, Busy, Done };
  // Copies up to `pages` more pages. Busy: the source or the destination was busy or locked, and the step
  // may be tried again.
  Result<Step> step(int pages);
  // The pages still to copy as of the last step: a source written meanwhile sends the copy back to its first
  // page, and the figure grows again.
  int remaining() const { return sqlite3_backup_remaining(backup_); }
  // Ends the copy once a step answered Done.
  Result<void> finish();

 private:
  explicit Backup(sqlite3_backup* backup) : backup_(backup) {}
  sqlite3_backup* backup_;
};

// The error of a copy given up on a source that stayed busy: SQLite's own "database is locked".
AppError busy_error();

}  // namespace orvo::sqlite
