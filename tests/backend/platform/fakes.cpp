/*
 * Puts small shell scripts in place of real programs, and a socket that hangs up in place of a
 * display server. Each script lives in one folder that is put first on PATH; a recording script
 * leaves its arguments in a file beside itself, which the test reads back or deletes between runs.
 * The display server owns a thread that its destructor wakes through an eventfd and then joins.
 * Environment changes reach the whole process and are undone on destruction, so objects that
 * change the same variable must end in the reverse order of their creation.
 */
#include "platform/fakes.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> current(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Inside single quotes sh takes everything literally except a single quote, so a path holding one
// is refused rather than escaped.
std::string quoted(const fs::path& path) {
  if (path.string().find('\'') != std::string::npos) throw std::runtime_error("a quote in a test folder");
  return "'" + path.string() + "'";
}

// With PATH at "/usr/bin", the folder "/t/bin" gives "/t/bin:/usr/bin", or just "/t/bin" when the
// system path is dropped.
std::string path_with(const fs::path& folder, bool keep_system_path) {
  const auto system = current("PATH").value_or("/usr/bin:/bin");
  return keep_system_path ? folder.string() + ":" + system : folder.string();
}

}  // namespace

// The old value is read in the initializer list, before the body changes it, and through name_,
// because the parameter has been moved from by then.
ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), old_(current(name_)) {
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

// The comma expression creates the folder before the path is moved away. path_ is built from
// folder_, so folder_ must stay declared first.
FakePrograms::FakePrograms(fs::path folder, bool keep_system_path)
    : folder_((fs::create_directories(folder), std::move(folder))),
      path_("PATH", path_with(folder_, keep_system_path)) {}

void FakePrograms::add(const std::string& name, const std::string& script) {
  const auto path = folder_ / name;
  write_bytes(path, "#!/bin/sh\n" + script + "\n");
  fs::permissions(path, fs::perms::owner_all);
}

// The output goes through a file and cat, so its bytes need no shell quoting. The tools are named
// by absolute path because PATH may hold nothing but the fakes.
void FakePrograms::add_recording(const std::string& name, const std::string& output, int exit_code) {
  write_bytes(folder_ / (name + ".out"), output);
  add(name,
      record_line(name) + "\n/bin/cat " + quoted(folder_ / (name + ".out")) + "\nexit " + std::to_string(exit_code));
}

std::string FakePrograms::record_line(const std::string& name) const {
  // NUL-separated, so arguments with blanks or line breaks come back whole; moved into place in one step.
  const auto part = quoted(folder_ / (name + ".args.part"));
  return "printf '%s\\0' \"$@\" > " + part + " && /bin/mv " + part + " " + quoted(folder_ / (name + ".args"));
}

std::optional<std::vector<std::string>> FakePrograms::arguments(const std::string& name, bool wait) const {
  const auto file = folder_ / (name + ".args");
  // Without `wait` the deadline is already reached, so a missing file gives none after a single
  // look.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(wait ? 5 : 0);
  while (!fs::exists(file)) {
    if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string bytes = read_bytes(file);
  std::vector<std::string> arguments;
  // Relies on the NUL that printf writes after each argument: the bytes "a", NUL, NUL give "a" and
  // an empty argument.
  for (std::size_t start = 0; start < bytes.size();) {
    const auto end = bytes.find('\0', start);
    arguments.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

void FakePrograms::forget(const std::string& name) const {
  std::error_code ignored;
  fs::remove(folder_ / (name + ".args"), ignored);
}

FakeDisplayServer::FakeDisplayServer(std::string address) : FakeDisplayServer(std::move(address), "") {}

FakeDisplayServer::FakeDisplayServer(std::string address, std::string display)
    : address_(std::move(address)), display_(std::move(display)) {
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  if (address_.empty() || address_.size() >= sizeof where.sun_path) throw std::runtime_error("socket path too long");
  std::memcpy(where.sun_path, address_.data(), address_.size());
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The length covers just the bytes in use. In the abstract namespace trailing zeros would count
  // as part of the name, and clients would not find it.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address_.size());
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&where), length) != 0 ||
      ::listen(listener_, 64) != 0) {
    // errno is saved first because close may change it. The destructor does not run when this
    // constructor throws, so the socket is closed here.
    const int error = errno;
    if (listener_ >= 0) ::close(listener_);
    throw std::system_error(error, std::generic_category(), "fake display at " + address_);
  }
  stop_ = ::eventfd(0, EFD_CLOEXEC);
  // The thread gets copies of the descriptors and never touches the object.
  server_ = std::thread([listener = listener_, stop = stop_] {
    while (true) {
      pollfd watched[] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
      // After an interrupted poll the results are not filled in, so the loop polls again before
      // looking at them.
      if (::poll(watched, 2, -1) < 0 && errno == EINTR) continue;
      if (watched[1].revents) return;
      if (const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); client >= 0) ::close(client);
    }
  });
}

FakeDisplayServer FakeDisplayServer::x11() {
  // Binding is what claims a number, so if another process takes it after the file check,
  // EADDRINUSE just moves on to the next one. Other errors are passed on.
  for (int number = 300; number < 400; ++number) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (fs::exists(socket)) continue;
    try {
      return FakeDisplayServer('\0' + socket, ":" + std::to_string(number));
    } catch (const std::system_error& taken) {
      if (taken.code().value() != EADDRINUSE) throw;
    }
  }
  throw std::runtime_error("no free X display number");
}

// The thread must be joined before the descriptors are closed, or it could poll a number that has
// been reused. If the wake-up cannot be written, join would wait forever, hence the abort.
FakeDisplayServer::~FakeDisplayServer() {
  const std::uint64_t one = 1;
  if (::write(stop_, &one, sizeof one) < 0) std::abort();
  server_.join();
  ::close(stop_);
  ::close(listener_);
  // An abstract name disappears with its socket; a socket file has to be removed by hand.
  if (address_[0] != '\0') ::unlink(address_.c_str());
}

// A file that cannot be opened reads as empty, which callers polling for a file depend on.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing before the check brings out errors of buffered writes; a failed open is caught here
  // as well.
  if (!out.flush()) throw std::runtime_error("could not write " + path.string());
}

}  // namespace orvo::testing
