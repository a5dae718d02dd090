#pragma once

// The test host (ORVO_HOST) as a child process on a data folder of its own, spoken to over its pipes: its
// standard input takes request lines, its standard output gives reply and event lines.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace orvo::bench {

class HostProcess {
 public:
  explicit HostProcess(const std::filesystem::path& data_home) {
    // Closed on exec: otherwise every process started later (the window's web processes) would hold the
    // host's standard input open, and the host would never see it end.
    int to_host[2], from_host[2];
    if (pipe2(to_host, O_CLOEXEC) != 0 || pipe2(from_host, O_CLOEXEC) != 0) {
      std::fputs("no pipes for the test host\n", stderr);
      std::exit(1);
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_host[0], 0);
      dup2(from_host[1], 1);
      close(to_host[1]);
      close(from_host[0]);
      setenv("XDG_DATA_HOME", data_home.c_str(), 1);
      execl(ORVO_HOST, ORVO_HOST, nullptr);
      _exit(127);
    }
    close(to_host[0]);
    close(from_host[1]);
    in_ = fdopen(to_host[1], "w");
    out_ = fdopen(from_host[0], "r");
  }
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  ~HostProcess() {
    fclose(in_);
    fclose(out_);
    waitpid(pid_, nullptr, 0);
  }

  FILE* in() const { return in_; }
  FILE* out() const { return out_; }

 private:
  pid_t pid_;
  FILE* in_;
  FILE* out_;
};

}  // namespace orvo::bench
