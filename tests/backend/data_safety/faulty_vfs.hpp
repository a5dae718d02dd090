#pragma once

// SQLite's own file operations with faults on chosen files, for what data safety cannot see through its file
// operations: the journals SQLite writes, flushes and removes. The system's file layer is wrapped and made
// SQLite's default for the life of the object, so every connection the commands open goes through it.

#include <sqlite3.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace orvo::testing {

class FaultyVfs {
 public:
  enum class Op {
    Sync,  // a file's flush (fsync)
    // The removal of a file (a journal, at a commit): fails with the file left in place.
    Delete,
    // The removal of a file that SQLite follows with a flush of its folder (synchronous=EXTRA): the file is
    // gone, the folder flush fails, as SQLite reports SQLITE_IOERR_DIR_FSYNC.
    FolderFlushAfterDelete
  };

  FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;
  ~FaultyVfs();

  // The operation on a path containing the fragment and ending with `ending` fails once with the SQLite
  // result code, after `skip` such calls have succeeded.
  void fail(Op op, std::string fragment, std::string ending, int code, int skip = 0);
  // Runs the action before every opening of a file whose path contains the fragment and ends with `ending`:
  // another program's doing at that moment.
  void before_opening(std::string fragment, std::string ending, std::function<void()> action);
  // How many faults have been injected so far.
  int injected() const;

  // The result code to fail with, or SQLITE_OK; used by the wrapped file layer.
  int fault_for(Op op, const char* path);
  void opening(const char* path);

 private:
  struct Fault {
    Op op;
    std::string fragment;
    std::string ending;
    int code;
    int skip;
    bool spent = false;
  };

  struct Opening {
    std::string fragment;
    std::string ending;
    std::function<void()> action;
  };

  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  std::vector<Opening> openings_;
  int injected_ = 0;
  sqlite3_vfs vfs_{};
  sqlite3_vfs* previous_default_ = nullptr;
};

}  // namespace orvo::testing
