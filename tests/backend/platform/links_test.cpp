// Opening the WhatsApp click-to-chat link, with a stand-in xdg-open that records how it was started.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/fakes.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

// Whether a process has ended (it is gone, or a zombie waiting to be reaped), waiting up to five seconds.
bool ended(pid_t process) {
  const auto stat = std::filesystem::path("/proc") / std::to_string(process) / "stat";
  for (auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       std::chrono::steady_clock::now() < give_up; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    const std::string text = read_bytes(stat);
    // "pid (name) state ...": the state follows the last closing parenthesis.
    const auto name_end = text.rfind(") ");
    if (text.empty() || (name_end != std::string::npos && text.compare(name_end + 2, 1, "Z") == 0)) return true;
  }
  return false;
}

class LinksTest : public BackendTest {
 protected:
  std::filesystem::path bin() const { return temp.path() / "bin"; }
};

// The lines of the log that each run of the stand-in appends to (its number of arguments, then the arguments),
// once `last` is among them: the application does not wait for the runs, so the test waits for the one it
// knows must come.
std::vector<std::string> log_lines_through(const std::filesystem::path& log, const std::string& last) {
  for (auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);;
       std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    std::vector<std::string> lines;
    std::istringstream text(read_bytes(log));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    if (std::ranges::find(lines, last) != lines.end() || std::chrono::steady_clock::now() > give_up) return lines;
  }
}

TEST_F(LinksTest, OnlyTheExactClickToChatPrefixIsHandedToTheBrowser) {
  FakePrograms fakes(bin());
  const auto log = bin() / "xdg-open.log";
  fakes.add("xdg-open", "printf '%s %s\\n' $# \"$*\" >> '" + log.string() + "'");
  struct Case {
    std::string url;
    bool opened;
  };
  const std::vector<Case> cases = {
      {"https://wa.me/", true},
      {"https://wa.me/919847000000?text=Your%20phone%20is%20ready%0AJOB-00012", true},
      {"https://wa.me/91 98470 'x' $(reboot)", true},  // one argument: nothing in it is interpreted
      {"https://wa.me", false},                        // 13 bytes
      {"", false},
      {"HTTPS://wa.me/919847000000", false},
      {"https://WA.ME/919847000000", false},
      {"https://wa.me.example.com/919847000000", false},
      {"https://api.whatsapp.com/send?phone=919847000000", false},
      {"http://wa.me/919847000000", false},
      {" https://wa.me/919847000000", false},
      {"--help https://wa.me/", false},
  };
  std::vector<std::string> opened;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    if (c.opened) {
      EXPECT_EQ(ok("open_whatsapp", {{"url", c.url}}), Json(nullptr));
      opened.push_back("1 " + c.url);
      EXPECT_EQ(log_lines_through(log, opened.back()), opened);
    } else {
      EXPECT_EQ(error("open_whatsapp", {{"url", c.url}}), "Invalid request: Invalid WhatsApp link");
    }
  }
  // A refused link never starts anything: one wrongly started would have been started before this last
  // link, so it would show in the log by the time this one does.
  const std::string last = "https://wa.me/919847000001";
  EXPECT_EQ(ok("open_whatsapp", {{"url", last}}), Json(nullptr));
  opened.push_back("1 " + last);
  EXPECT_EQ(log_lines_through(log, opened.back()), opened);
  EXPECT_FALSE(std::filesystem::exists(app_data())) << "opening a link never creates the database";
}

TEST_F(LinksTest, TheBrowserStarterNeverLingersAsAChildOfTheApplication) {
  FakePrograms fakes(bin());
  const auto pid_file = bin() / "xdg-open.pid";
  fakes.add("xdg-open", "echo $$ > '" + pid_file.string() + ".part' && /bin/mv '" + pid_file.string() + ".part' '" +
                            pid_file.string() + "'");
  EXPECT_EQ(ok("open_whatsapp", {{"url", "https://wa.me/919847000000"}}), Json(nullptr));
  for (auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       !std::filesystem::exists(pid_file) && std::chrono::steady_clock::now() < give_up;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const pid_t started = std::stoi(read_bytes(pid_file));
  // Once it has ended, as a child of ours it would stay behind as a zombie until reaped.
  EXPECT_TRUE(ended(started));

  siginfo_t info{};
  EXPECT_NE(waitid(P_PID, static_cast<id_t>(started), &info, WEXITED | WNOHANG | WNOWAIT), 0)
      << "xdg-open is not a child of the application";
  info = {};
  const bool ended_child = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
  EXPECT_FALSE(ended_child) << "nor is anything left between them to reap";
}

TEST_F(LinksTest, WithoutXdgOpenTheLinkCannotBeOpened) {
  FakePrograms only_fakes(bin(), /*keep_system_path=*/false);
  EXPECT_EQ(error("open_whatsapp", {{"url", "https://wa.me/919847000000"}}),
            "Invalid request: Could not open WhatsApp in the default browser");
}

}  // namespace
}  // namespace orvo::testing
