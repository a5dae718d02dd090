#pragma once

// Stand-ins for the desktop programs the back end starts (zenity, xdg-open, a browser): small scripts put
// first on PATH for one test, which record their arguments and answer as told.

#include <filesystem>
#include <optional>
#include <string>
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

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace orvo::testing
