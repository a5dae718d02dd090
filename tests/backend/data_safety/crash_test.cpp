// A crash in the middle of a save: the back end (the test host) is killed at varied points of a write and
// of a snapshot save; afterwards every database file at a final name must be sound, and every mirror must
// hold either its previous copy or the new one.

#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "data_safety_support.hpp"
#include "machine_bound.hpp"

extern char** environ;

namespace orvo::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The test host as a child process with its own application-data folder, spoken to over pipes.
class HostProcess {
 public:
  explicit HostProcess(const std::filesystem::path& xdg_data_home) {
    int to_child[2], from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::vector<std::string> variables{"XDG_DATA_HOME=" + xdg_data_home.string()};
    for (char** variable = environ; *variable; ++variable)
      if (!std::string_view(*variable).starts_with("XDG_DATA_HOME=")) variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(ORVO_HOST_PATH), nullptr};
    const int spawned = posix_spawn(&pid_, ORVO_HOST_PATH, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    to_ = to_child[1];
    from_ = from_child[0];
    if (spawned != 0) throw std::runtime_error("cannot start the test host");
  }
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  ~HostProcess() {
    ::close(to_);  // the host ends at the end of its input
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    ::close(from_);
  }

  void send(int id, const std::string& command, const Json& arguments) {
    const std::string line = dump_json(Json{{"id", id}, {"cmd", command}, {"args", arguments}}) + "\n";
    for (std::size_t written = 0; written < line.size();) {
      const ssize_t put = ::write(to_, line.data() + written, line.size() - written);
      if (put <= 0) throw std::runtime_error("cannot write to the test host");
      written += static_cast<std::size_t>(put);
    }
  }

  // The reply line with this id (events and other replies are skipped).
  Json reply(int id) {
    const auto deadline = Clock::now() + machine_bound(std::chrono::seconds(20));
    while (true) {
      for (auto end = buffer_.find('\n'); end != std::string::npos; end = buffer_.find('\n')) {
        auto line = parse_json(buffer_.substr(0, end));
        buffer_.erase(0, end + 1);
        if (line && line->contains("id") && (*line)["id"] == id) return *line;
      }
      const int left =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      pollfd ready{from_, POLLIN, 0};
      if (left <= 0 || ::poll(&ready, 1, left) <= 0) throw std::runtime_error("the test host did not answer");
      char chunk[65536];
      const ssize_t got = ::read(from_, chunk, sizeof chunk);
      if (got <= 0) throw std::runtime_error("the test host ended");
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
};

Json probe_write(const std::string& value) { return {{"settings", {{{"key", "probe"}, {"value", value}}}}}; }

TEST(DataSafetyCrash, AKilledSaveLeavesOnlyWholeVerifiedFiles) {
  TempDir temp;
  const auto xdg = temp.path() / "xdg";
  const auto app_data = xdg / "com.orvo.calverovessa";
  const auto working = app_data / "zarn_data" / "zarn.db";
  const std::vector<std::filesystem::path> extra{temp.path() / "usb", temp.path() / "share"};

  // A database of a few megabytes, so that a save takes long enough to be cut at many points.
  Clock::duration save_time{};
  {
    HostProcess host(xdg);
    host.send(1, "save_settings",
              {{"settings",
                {{{"key", "backup_paths"}, {"value", extra[0].string() + "\n" + extra[1].string()}},
                 {{"key", "bulk"}, {"value", std::string(3 << 20, 'b')}},
                 {{"key", "probe"}, {"value", "0"}}}}});
    ASSERT_TRUE(host.reply(1).contains("ok"));
    const auto started = Clock::now();
    host.send(2, "save_settings", probe_write("0"));
    host.send(3, "backup_database", {{"destinations", Json::array()}});
    ASSERT_TRUE(host.reply(2).contains("ok"));
    ASSERT_TRUE(host.reply(3).contains("ok"));
    save_time = Clock::now() - started;
  }

  std::string working_probe = "0";
  std::map<std::filesystem::path, std::string> mirror_probe{{extra[0], "0"}, {extra[1], "0"}};
  std::set<std::string> written{"0"};
  constexpr int kRounds = 14;
  const auto test_deadline = Clock::now() + std::chrono::seconds(60);
  for (int round = 1; round <= kRounds && Clock::now() < test_deadline; ++round) {
    const std::string value = std::to_string(round);
    SCOPED_TRACE("round " + value);
    written.insert(value);
    {
      HostProcess host(xdg);
      host.send(1, "get_settings", Json::object());
      ASSERT_TRUE(host.reply(1).contains("ok"));
      // A write (save to every mirror) then a snapshot save, cut at a point that moves through both.
      host.send(2, "save_settings", probe_write(value));
      host.send(3, "backup_database", {{"destinations", Json::array()}});
      std::this_thread::sleep_for(save_time * (round - 0.5) / kRounds * 1.1);
      host.kill();
    }

    ASSERT_EQ(pragma_text(working, "integrity_check"), "ok");
    const std::string now = setting_in(working, "probe");
    EXPECT_TRUE(now == working_probe || now == value) << now;
    working_probe = now;
    for (const auto& location : extra) {
      const auto mirror = location / "zarn_data" / "zarn.db";
      ASSERT_EQ(pragma_text(mirror, "quick_check"), "ok") << mirror;
      const std::string copy = setting_in(mirror, "probe");
      EXPECT_TRUE(copy == mirror_probe[location] || copy == now) << mirror << " holds " << copy;
      mirror_probe[location] = copy;
    }
    for (const auto& location : {app_data, extra[0], extra[1]})
      for (const auto& name : snapshot_names(location)) {
        const auto file = location / "zarn_backup" / name / "zarn_backup.db";
        if (!std::filesystem::exists(file)) continue;  // a folder whose copy never got its final name
        ASSERT_EQ(pragma_text(file, "quick_check"), "ok") << file;
        EXPECT_TRUE(written.contains(setting_in(file, "probe"))) << file;
      }
  }

  // The next start carries on as usual.
  HostProcess host(xdg);
  host.send(1, "save_settings", probe_write("after"));
  Json reply = host.reply(1);
  EXPECT_TRUE(reply.contains("ok")) << dump_json(reply);
  for (const auto& location : extra) EXPECT_EQ(setting_in(location / "zarn_data" / "zarn.db", "probe"), "after");
}

}  // namespace
}  // namespace orvo::testing
