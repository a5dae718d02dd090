/*
 * Puts a layer in front of SQLite's unix file layer that returns chosen error codes for flushes
 * and deletions and can run an action just before a file opens. Constructing the object registers
 * the layer as SQLite's default, and destroying it puts the earlier default back. Each opened file
 * holds a wrapper with the system's file behind it, and calls pass from one to the other. Flushes
 * and deletions first ask the owning object for a fault; its lists of faults and actions are
 * guarded by one mutex.
 */
#include "faulty_vfs.hpp"

#include <cstddef>
#include <new>
#include <stdexcept>

namespace orvo::testing {
namespace {

// Looked up by name, not as the default, so the answer is still the system's layer once the
// wrapper has become the default.
sqlite3_vfs* system_vfs() {
  static sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
  return vfs;
}

// A file of the wrapped layer: ours in front, the system layer's own file behind it in the same allocation.
struct WrappedFile {
  // Must stay the first member: SQLite holds a pointer to this base and reads its methods there,
  // and wrapped() casts that same pointer back.
  sqlite3_file base;
  FaultyVfs* owner;
  std::string path;
  sqlite3_file* real;
};

// The wrapper's size rounded up so that the system's file starts at an address aligned for any
// type. With a 56-byte wrapper and an alignment of 16, (56 + 15) / 16 * 16 gives 64.
constexpr std::size_t kRealOffset =
    (sizeof(WrappedFile) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

WrappedFile* wrapped(sqlite3_file* file) { return reinterpret_cast<WrappedFile*>(file); }
sqlite3_file* real(sqlite3_file* file) { return wrapped(file)->real; }
const sqlite3_io_methods& real_methods(sqlite3_file* file) { return *real(file)->pMethods; }
FaultyVfs* owner(sqlite3_vfs* vfs) { return static_cast<FaultyVfs*>(vfs->pAppData); }

// The system's file is closed first because it is reached through the wrapper. The destructor is
// called by hand to release the path string, since SQLite frees the memory without knowing of it.
int close_file(sqlite3_file* file) {
  const int rc = real_methods(file).xClose(real(file));
  wrapped(file)->~WrappedFile();
  return rc;
}

// An injected fault returns before the system's flush, so nothing is flushed by that call.
int sync_file(sqlite3_file* file, int flags) {
  if (int code = wrapped(file)->owner->fault_for(FaultyVfs::Op::Sync, wrapped(file)->path.c_str())) return code;
  return real_methods(file).xSync(real(file), flags);
}

// Filled by position, so the entries must keep the order of SQLite's struct. Version 3 tells
// SQLite that the shared-memory and fetch entries are present.
const sqlite3_io_methods kMethods = {
    3,
    &close_file,
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
      return real_methods(f).xRead(real(f), data, amount, offset);
    },
    [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
      return real_methods(f).xWrite(real(f), data, amount, offset);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return real_methods(f).xTruncate(real(f), size); },
    &sync_file,
    [](sqlite3_file* f, sqlite3_int64* size) { return real_methods(f).xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real_methods(f).xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real_methods(f).xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* held) { return real_methods(f).xCheckReservedLock(real(f), held); },
    [](sqlite3_file* f, int op, void* arg) { return real_methods(f).xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real_methods(f).xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real_methods(f).xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** map) {
      return real_methods(f).xShmMap(real(f), page, size, extend, map);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return real_methods(f).xShmLock(real(f), offset, n, flags); },
    [](sqlite3_file* f) { real_methods(f).xShmBarrier(real(f)); },
    [](sqlite3_file* f, int remove) { return real_methods(f).xShmUnmap(real(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** pages) {
      return real_methods(f).xFetch(real(f), offset, amount, pages);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* pages) { return real_methods(f).xUnfetch(real(f), offset, pages); },
};

// Actions run before the system opens the file, so it opens whatever they left on disk. SQLite
// passes a null name for some temporary files; it is kept as an empty path, which only an empty
// fragment and ending match.
int open_file(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  owner(vfs)->opening(name);
  auto* self = new (file) WrappedFile{{nullptr}, owner(vfs), name ? name : "", nullptr};
  self->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
  const int rc = system_vfs()->xOpen(system_vfs(), name, self->real, flags, out_flags);
  // Decided by the methods and not by rc, because a failed open that leaves methods set is still
  // closed by SQLite.
  if (self->real->pMethods) {
    self->base.pMethods = &kMethods;
  } else {
    // SQLite closes only a file that has methods.
    self->~WrappedFile();
    file->pMethods = nullptr;
  }
  return rc;
}

// A Delete fault leaves the file alone. For a folder-flush fault the file is removed with the
// flush turned off, then the code is returned; if that removal itself fails, its own error is
// returned instead, though the fault is already used up.
int delete_file(sqlite3_vfs* vfs, const char* name, int sync_folder) {
  if (int code = owner(vfs)->fault_for(FaultyVfs::Op::Delete, name)) return code;
  if (sync_folder) {
    if (int code = owner(vfs)->fault_for(FaultyVfs::Op::FolderFlushAfterDelete, name)) {
      const int removed = system_vfs()->xDelete(system_vfs(), name, 0);
      return removed != SQLITE_OK ? removed : code;
    }
  }
  return system_vfs()->xDelete(system_vfs(), name, sync_folder);
}

}  // namespace

// The earlier default is read before registration, as afterwards the lookup would return this
// object's own layer.
FaultyVfs::FaultyVfs() : previous_default_(sqlite3_vfs_find(nullptr)) {
  sqlite3_vfs* base = system_vfs();
  if (!base) throw std::runtime_error("SQLite has no unix file layer");
  vfs_.iVersion = 3;
  // SQLite allocates this many bytes per open file: the wrapper up to its rounded size, then the
  // system's own file.
  vfs_.szOsFile = static_cast<int>(kRealOffset) + base->szOsFile;
  vfs_.mxPathname = base->mxPathname;
  vfs_.zName = "orvo-faulty";
  vfs_.pAppData = this;
  vfs_.xOpen = &open_file;
  vfs_.xDelete = &delete_file;
  // The entries from here on hand over system_vfs() and not the pointer they receive, since the
  // unix layer reads its own data from that argument.
  vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
    return system_vfs()->xAccess(system_vfs(), name, flags, out);
  };
  vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
    return system_vfs()->xFullPathname(system_vfs(), name, size, out);
  };
  vfs_.xDlOpen = [](sqlite3_vfs*, const char* name) { return system_vfs()->xDlOpen(system_vfs(), name); };
  vfs_.xDlError = [](sqlite3_vfs*, int size, char* out) { system_vfs()->xDlError(system_vfs(), size, out); };
  vfs_.xDlSym = [](sqlite3_vfs*, void* handle, const char* symbol) {
    return system_vfs()->xDlSym(system_vfs(), handle, symbol);
  };
  vfs_.xDlClose = [](sqlite3_vfs*, void* handle) { system_vfs()->xDlClose(system_vfs(), handle); };
  vfs_.xRandomness = [](sqlite3_vfs*, int size, char* out) {
    return system_vfs()->xRandomness(system_vfs(), size, out);
  };
  vfs_.xSleep = [](sqlite3_vfs*, int micros) { return system_vfs()->xSleep(system_vfs(), micros); };
  vfs_.xCurrentTime = [](sqlite3_vfs*, double* now) { return system_vfs()->xCurrentTime(system_vfs(), now); };
  vfs_.xGetLastError = [](sqlite3_vfs*, int size, char* out) {
    return system_vfs()->xGetLastError(system_vfs(), size, out);
  };
  vfs_.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* now) {
    return system_vfs()->xCurrentTimeInt64(system_vfs(), now);
  };
  vfs_.xSetSystemCall = [](sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return system_vfs()->xSetSystemCall(system_vfs(), name, call);
  };
  vfs_.xGetSystemCall = [](sqlite3_vfs*, const char* name) { return system_vfs()->xGetSystemCall(system_vfs(), name); };
  vfs_.xNextSystemCall = [](sqlite3_vfs*, const char* name) {
    return system_vfs()->xNextSystemCall(system_vfs(), name);
  };
  // SQLite keeps the address of vfs_, so the object must stay in place and outlive the connections
  // opened through it.
  if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) throw std::runtime_error("cannot register the faulty file layer");
}

FaultyVfs::~FaultyVfs() {
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(previous_default_, 1);
}

void FaultyVfs::fail(Op op, std::string fragment, std::string ending, int code, int skip) {
  std::lock_guard lock(mutex_);
  faults_.push_back({op, std::move(fragment), std::move(ending), code, skip});
}

void FaultyVfs::before_opening(std::string fragment, std::string ending, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  openings_.push_back({std::move(fragment), std::move(ending), std::move(action)});
}

// Matching actions are copied under the lock and run after it is released, because an action that
// opens a database comes back into this function. Files opened by an action are matched too, so
// one that opens a matching path sets itself off again.
void FaultyVfs::opening(const char* path) {
  const std::string_view text = path ? path : "";
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard lock(mutex_);
    for (const auto& opening : openings_)
      if (text.find(opening.fragment) != std::string_view::npos && text.ends_with(opening.ending))
        actions.push_back(opening.action);
  }
  // Outside the lock: an action may open files of its own.
  for (const auto& action : actions) action();
}

int FaultyVfs::injected() const {
  std::lock_guard lock(mutex_);
  return injected_;
}

// The first unspent match with no skips left fires, once. A match that still has skips uses one up
// and the search goes on, so one call can count down several faults. Two equal faults with skip 1
// both drop to 0 on the first call, then fire on the second and third.
int FaultyVfs::fault_for(Op op, const char* path) {
  const std::string_view text = path ? path : "";
  std::lock_guard lock(mutex_);
  for (auto& fault : faults_) {
    if (fault.spent || fault.op != op || text.find(fault.fragment) == std::string_view::npos ||
        !text.ends_with(fault.ending))
      continue;
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    fault.spent = true;
    ++injected_;
    return fault.code;
  }
  return SQLITE_OK;
}

}  // namespace orvo::testing
