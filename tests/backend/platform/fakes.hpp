#pragma once

// Stand-ins for the desktop programs the back end starts (zenity, xdg-open, a browser): small scripts put
// first on PATH for one test, which record their arguments and answer as told.

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvo::testing {

// Sets (or, with no value, removes) an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class FakePrograms {
 public:
  // With `keep_system_path` false, PATH holds only the fakes, so every other program is missing.
  explicit FakePrograms(std::filesystem::path folder, bool keep_system_path = true);

  const std::filesystem::path& folder() const { return folder_; }

  // An executable POSIX sh script `name` with the body `script`. Only absolute paths reach other programs.
  void add(const std::string& name, const std::string& script);
  // A program that records its arguments, writes `output` to its standard output and exits with `exit_code`.
  void add_recording(const std::string& name, const std::string& output = "", int exit_code = 0);

  // The arguments of the last run of a recording program, or none when it has not run; with `wait`, waits
  // up to five seconds for a program that nobody waits for.
  std::optional<std::vector<std::string>> arguments(const std::string& name, bool wait = false) const;
  // Forgets what a recording program recorded.
  void forget(const std::string& name) const;

  // The line of a script that records its arguments for `arguments(name)`.
  std::string record_line(const std::string& name) const;

 private:
  std::filesystem::path folder_;
  ScopedEnv path_;
};

// A display server that hangs up on every client at once: enough to be found by a check that a display is
// there, not enough to show a window on.
class FakeDisplayServer {
 public:
  // Listens on the Unix socket `address`; a leading NUL names one in the abstract namespace.
  explicit FakeDisplayServer(std::string address);
  // An X display on this machine, at a number nothing else uses, in the abstract namespace; no file appears.
  static FakeDisplayServer x11();
  FakeDisplayServer(const FakeDisplayServer&) = delete;
  FakeDisplayServer& operator=(const FakeDisplayServer&) = delete;
  ~FakeDisplayServer();

  // For DISPLAY, when made by x11(): ":<number>".
  const std::string& display() const { return display_; }

 private:
  FakeDisplayServer(std::string address, std::string display);

  std::string address_;
  std::string display_;
  int listener_ = -1;
  int stop_ = -1;  // an eventfd that ends the thread
  std::thread server_;
};

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace orvo::testing
