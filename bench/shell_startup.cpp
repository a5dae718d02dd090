// Start-up of the desktop program: the time from exec to the page's first command reaching the back end
// (seen as the working database appearing), beside the bare WebKitGTK window of bare_webview.cpp from exec
// to its page's first message (seen as its marker file appearing), in the same run. Needs a display:
//   xvfb-run -a build/bench/shell_startup [rounds]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Subject {
  const char* name;
  std::string program;
  // Where the sign of the first command appears, inside the run's data folder.
  fs::path (*marker)(const fs::path& data_home);
};

// Milliseconds from exec until the marker exists; the program and its web processes are then killed.
double time_start_up(const Subject& subject, const fs::path& scratch) {
  fs::remove_all(scratch);
  fs::create_directories(scratch / "home");
  fs::create_directories(scratch / "data");
  const fs::path marker = subject.marker(scratch / "data");
  const std::string data_home = "XDG_DATA_HOME=" + (scratch / "data").string();
  const std::string home = "HOME=" + (scratch / "home").string();
  const std::string cache = "XDG_CACHE_HOME=" + (scratch / "cache").string();
  const char* display = std::getenv("DISPLAY");
  const char* authority = std::getenv("XAUTHORITY");
  const std::string display_env = std::string("DISPLAY=") + (display ? display : "");
  const std::string authority_env = std::string("XAUTHORITY=") + (authority ? authority : "");
  const std::string marker_arg = marker.string();

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const char* argv[] = {subject.program.c_str(), marker_arg.c_str(), nullptr};
    const char* envp[] = {data_home.c_str(),     home.c_str(),   cache.c_str(), display_env.c_str(),
                          authority_env.c_str(), "LANG=C.UTF-8", nullptr};
    execve(subject.program.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(envp));
    _exit(127);
  }
  while (!fs::exists(marker)) {
    if (Clock::now() - start > std::chrono::seconds(30)) {
      std::fprintf(stderr, "%s did not start\n", subject.name);
      std::exit(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the web processes go
  return elapsed;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "shell_startup: no display; run under xvfb-run\n");
    return 1;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 25;
  const Subject program{"program", ORVO_PROGRAM,
                        [](const fs::path& data) { return data / "com.orvo.calverovessa" / "zarn_data" / "zarn.db"; }};
  const Subject bare{"bare window", BARE_WEBVIEW, [](const fs::path& data) { return data / "ready"; }};
  const fs::path scratch = fs::temp_directory_path() / ("orvo-startup-" + std::to_string(getpid()));

  time_start_up(program, scratch);  // warm the file cache for both
  time_start_up(bare, scratch);
  std::vector<double> ours, theirs;
  for (int round = 0; round < rounds; ++round) {
    ours.push_back(time_start_up(program, scratch));
    theirs.push_back(time_start_up(bare, scratch));
  }
  fs::remove_all(scratch);

  const double ours_ms = median(ours), bare_ms = median(theirs);
  std::printf(
      "start-up, exec to first command (median of %d): program %.1f ms, bare WebKitGTK window %.1f ms, "
      "ratio %.2f (goal 1.10 or less)\n",
      rounds, ours_ms, bare_ms, ours_ms / bare_ms);
  return 0;
}
