#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "core/fd.hpp"

extern char** environ;

namespace orvo::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The argument vector of an exec: the program as given, its arguments and the closing null, pointing into
// the strings, which must outlive it.
std::vector<char*> argument_vector(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The attributes and file actions of one posix_spawn call.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }

  // Standard input on /dev/null, standard output and error on `output_fd` and `error_fd` (or /dev/null
  // when -1), no other descriptor of ours inherited, a clear signal mask, SIGPIPE back to its default, and
  // a process group of its own.
  int prepare(int output_fd, int error_fd) {
    int failed = posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!failed) failed = redirect(output_fd, STDOUT_FILENO);
    if (!failed) failed = redirect(error_fd, STDERR_FILENO);
    if (!failed) failed = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);

    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    const short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP;
    if (!failed) failed = posix_spawnattr_setsigmask(&attributes_, &empty);
    if (!failed) failed = posix_spawnattr_setsigdefault(&attributes_, &defaults);
    if (!failed) failed = posix_spawnattr_setpgroup(&attributes_, 0);
    if (!failed) failed = posix_spawnattr_setflags(&attributes_, flags);
    return failed;
  }

  // The child's process id, or the error.
  Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments) {
    auto argv = argument_vector(program, arguments);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, program.c_str(), &actions_, &attributes_, argv.data(), environ);
    if (failed) return fail(AppError::os_error(failed));
    return pid;
  }

 private:
  int redirect(int fd, int stream) {
    return fd >= 0 ? posix_spawn_file_actions_adddup2(&actions_, fd, stream)
                   : posix_spawn_file_actions_addopen(&actions_, stream, "/dev/null", O_WRONLY, 0);
  }

  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments, int output_fd,
                    int error_fd) {
  SpawnSetup setup;
  if (const int failed = setup.prepare(output_fd, error_fd)) return fail(AppError::os_error(failed));
  return setup.spawn(program, arguments);
}

// A started child that leads its own process group, owned until it is reaped. One dropped before it is
// reaped (a failed wait, a timeout) is killed together with its group.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0) finish();
  }

  // Kills what is left of the group and collects the child's status. The group is signalled only while the
  // child is ours and not yet reaped, so its id cannot have passed to another process.
  std::optional<int> finish() {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0) ::kill(-pid_, SIGKILL);
    int status = 0;
    pid_t reaped;
    do reaped = waitpid(pid_, &status, 0);
    while (reaped < 0 && errno == EINTR);
    pid_ = -1;
    if (reaped < 0 || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
  }

 private:
  pid_t pid_;
};

// The read end of a pipe a child writes to, read without blocking into `into` until its end; beyond
// `limit` bytes only the last ones are kept.
struct OutputStream {
  core::UniqueFd fd;
  std::string* into;
  std::size_t limit = std::string::npos;

  // Takes in what the pipe holds now; closes it at its end.
  void read_available() {
    char buffer[4096];
    while (fd) {
      const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
      if (got > 0) {
        into->append(buffer, static_cast<std::size_t>(got));
        if (into->size() > limit) into->erase(0, into->size() - limit);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return;
      fd.reset();  // its end, or a read that failed
    }
  }
};

// A program's complaints are only looked at for their last words; a dialog left open for hours may keep
// writing warnings.
constexpr std::size_t kErrorOutputLimit = 64 * 1024;

// With `wanted`, a pipe whose read end joins `streams` (filling `into`) and whose write end, for the child,
// is returned; otherwise no descriptor, so the child gets /dev/null.
Result<core::UniqueFd> capture_into(bool wanted, std::string& into, std::size_t limit,
                                    std::vector<OutputStream>& streams) {
  if (!wanted) return core::UniqueFd();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(AppError::os_error(errno));
  core::UniqueFd read_end(fds[0]);
  core::UniqueFd write_end(fds[1]);
  // Only our end: the child's stays blocking.
  if (::fcntl(read_end.get(), F_SETFL, O_NONBLOCK) != 0) return fail(AppError::os_error(errno));
  streams.push_back({std::move(read_end), &into, limit});
  return write_end;
}

enum class Waited { Ended, TimedOut, Failed };

// Reads the streams while waiting for the child behind `exited` (a pidfd) to end. Its end, not the end of
// its output, ends the wait: whatever it started may hold the pipes open long after.
Waited wait_reading(int exited, std::vector<OutputStream>& streams, std::optional<Clock::time_point> deadline) {
  while (true) {
    std::vector<pollfd> watched{{exited, POLLIN, 0}};
    for (const auto& stream : streams)
      if (stream.fd) watched.push_back({stream.fd.get(), POLLIN, 0});
    int timeout_ms = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      timeout_ms = static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
    }
    const int ready = ::poll(watched.data(), watched.size(), timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Waited::Failed;
    if (ready == 0) return Waited::TimedOut;
    if (watched.front().revents != 0) return Waited::Ended;
    for (auto& stream : streams) stream.read_available();
  }
}

// Tells the starter why the program could not be started. Async-signal-safe.
void report_start_failure(int report_fd, int error) {
  while (::write(report_fd, &error, sizeof error) < 0 && errno == EINTR) {
  }
}

// Runs in a child forked from a process that may have other threads, so it calls only async-signal-safe
// functions and allocates nothing. It forks the program and exits at once, leaving the program to init (or
// the session's subreaper): nothing of ours waits for it, so it never lingers as a zombie of the application.
[[noreturn]] void start_orphan(const char* path, char* const argv[], int report_fd) {
  const pid_t program = ::fork();
  if (program != 0) {
    if (program < 0) report_start_failure(report_fd, errno);
    ::_exit(0);
  }
  // Kept open until the exec succeeds; moved above the standard streams, which are replaced below.
  const int report = ::fcntl(report_fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (report < 0) {
    report_start_failure(report_fd, errno);
    ::_exit(127);
  }
  ::setsid();
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);  // NOLINT(concurrency-mt-unsafe): the forked child has one thread
  ::signal(SIGPIPE, SIG_DFL);
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) {
    report_start_failure(report, errno);
    ::_exit(127);
  }
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, stream);
  // Nothing else of ours reaches the program.
  ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(path, argv, environ);
  report_start_failure(report, errno);
  ::_exit(127);
}

}  // namespace

std::optional<fs::path> find_program(std::string_view name) {
  const char* search = std::getenv("PATH");
  if (!search || name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::string_view folders(search);
  while (true) {
    const auto end = folders.find(':');
    const std::string_view folder = folders.substr(0, end);
    // An empty entry means the current folder, as for the shell.
    fs::path candidate = (folder.empty() ? fs::path(".") : fs::path(folder)) / name;
    std::error_code ignored;
    if (fs::is_regular_file(candidate, ignored) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(end + 1);
  }
}

Result<RunOutcome> run_program(const std::string& program, const std::vector<std::string>& arguments,
                               const RunOptions& options) {
  std::optional<Clock::time_point> deadline;
  if (options.timeout) deadline = Clock::now() + *options.timeout;

  RunOutcome outcome;
  std::vector<OutputStream> streams;
  ORVO_TRY(output_write_end, capture_into(options.capture_output, outcome.output, std::string::npos, streams));
  ORVO_TRY(error_write_end,
           capture_into(options.capture_error_output, outcome.error_output, kErrorOutputLimit, streams));
  ORVO_TRY(pid, spawn(program, arguments, output_write_end.get(), error_write_end.get()));
  Child child(pid);
  output_write_end.reset();
  error_write_end.reset();
  // The child is ours and not yet reaped, so its id still names it.
  // Called directly: glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
  const core::UniqueFd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!exited) return fail(AppError::os_error(errno));

  const Waited waited = wait_reading(exited.get(), streams, deadline);
  if (waited == Waited::Failed) return fail(AppError::os_error(errno));
  const auto exit_code = child.finish();  // stops its leftovers too
  // What it wrote before it ended is still in the pipes.
  for (auto& stream : streams) stream.read_available();
  if (waited == Waited::Ended)
    outcome.exit_code = exit_code;
  else
    outcome.timed_out = true;
  return outcome;
}

Result<void> start_program(const std::string& program, const std::vector<std::string>& arguments) {
  // Everything the children need is made here: after fork they may not allocate.
  const auto path = program.find('/') != std::string::npos ? std::optional<fs::path>(program) : find_program(program);
  if (!path) return fail(AppError::os_error(ENOENT));
  auto argv = argument_vector(program, arguments);

  // Closed by the program's exec; before that, the reason it could not be started comes through it.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(AppError::os_error(errno));
  const core::UniqueFd report_read_end(fds[0]);
  core::UniqueFd report_write_end(fds[1]);

  const pid_t middle = ::fork();
  if (middle < 0) return fail(AppError::os_error(errno));
  if (middle == 0) start_orphan(path->c_str(), argv.data(), report_write_end.get());
  report_write_end.reset();
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }

  int error = 0;
  ssize_t got;
  do got = ::read(report_read_end.get(), &error, sizeof error);
  while (got < 0 && errno == EINTR);
  if (got == sizeof error) return fail(AppError::os_error(error));
  return {};
}

}  // namespace orvo::platform
