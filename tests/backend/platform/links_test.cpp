// Opening the WhatsApp click-to-chat link, with a stand-in xdg-open that records how it was started.

#include <gmock/gmock.h>

#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/fakes.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;

class LinksTest : public BackendTest {
 protected:
  std::filesystem::path bin() const { return temp.path() / "bin"; }
};

TEST_F(LinksTest, OnlyTheExactClickToChatPrefixIsHandedToTheBrowser) {
  FakePrograms fakes(bin());
  fakes.add("xdg-open", fakes.record_line("xdg-open"));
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    fakes.forget("xdg-open");
    if (c.opened) {
      EXPECT_EQ(ok("open_whatsapp", {{"url", c.url}}), Json(nullptr));
      auto arguments = fakes.arguments("xdg-open", /*wait=*/true);
      ASSERT_TRUE(arguments);
      EXPECT_THAT(*arguments, ElementsAre(c.url));
    } else {
      EXPECT_EQ(error("open_whatsapp", {{"url", c.url}}), "Invalid request: Invalid WhatsApp link");
    }
  }
  // A refused link never starts anything; give a wrongly started one time to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fakes.arguments("xdg-open"));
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
  // Give it time to end: as a child of ours it would stay behind as a zombie until reaped.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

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
