// The program's window when its page goes: the web process ended from outside as a crash ends it (SIGKILL)
// brings the page back on the page it showed, with the word to the owner, and a page that keeps ending is
// put to the owner instead of reloaded in a loop; a page that no longer reads (its process stopped, its
// script busy) keeps neither a close nor an exit from coming, each with its save. Pictures of the notice go
// to test-artifacts/desktop/.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "../backend/data_safety/data_safety_support.hpp"
#include "data_safety/locations.hpp"
#include "page_window.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/desktop_shell.hpp"
#include "shell/page_recovery.hpp"
#include "web_process.hpp"

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ReloadBudget, ReloadsThreeTimesAMinuteAndPutsTheFourthToTheOwner) {
  shell::ReloadBudget budget;
  const auto start = shell::ReloadBudget::Clock::time_point{} + 1h;
  // Seconds after the start of each end, and whether it may be reloaded.
  const std::pair<int, bool> ends[] = {{0, true},   {10, true}, {20, true},  {30, false},
                                       {59, false}, {60, true}, {65, false}, {130, true}};
  for (const auto& [second, reloaded] : ends)
    EXPECT_EQ(budget.allows_reload(start + std::chrono::seconds(second)), reloaded) << second << " s";
}

TEST(ReloadUri, IsOurPageOnThePageItShowedMarkedReloaded) {
  const std::pair<const char*, const char*> cases[] = {
      {"orvo://localhost/index.html#new-job", "orvo://localhost/index.html?reloaded#new-job"},
      {"orvo://localhost/index.html?reloaded#billing", "orvo://localhost/index.html?reloaded#billing"},
      {"orvo://localhost/index.html", "orvo://localhost/index.html?reloaded"},
      {"orvo://localhost/", "orvo://localhost/index.html?reloaded"},
      {"http://elsewhere.example/#settings", "orvo://localhost/index.html?reloaded"},
      {"", "orvo://localhost/index.html?reloaded"},
  };
  for (const auto& [shown, reload] : cases) EXPECT_EQ(shell::reload_uri(shown), reload) << shown;
}

constexpr const char* kReloadNotice =
    "The window stopped working and had to be reloaded. What you typed and had not saved is lost; everything "
    "you saved is kept.";

// The real copies, except that once shut a copy into the folder waits until the gate opens: a write's save
// held in progress.
class SaveGate : public data_safety::FileOps {
 public:
  explicit SaveGate(fs::path folder) : folder_(std::move(folder)) {}

  data_safety::FileResult<void> copy_file(const fs::path& from, const fs::path& to) override {
    std::unique_lock lock(mutex_);
    if (shut_ && to.string().starts_with(folder_.string())) {
      ++held_;
      changed_.wait(lock, [&] { return !shut_; });
    }
    lock.unlock();
    return FileOps::copy_file(from, to);
  }
  void shut() { set(true); }
  void open() { set(false); }
  int held() const {
    std::lock_guard lock(mutex_);
    return held_;
  }

 private:
  void set(bool shut) {
    std::lock_guard lock(mutex_);
    shut_ = shut;
    changed_.notify_all();
  }
  fs::path folder_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool shut_ = false;
  int held_ = 0;
};

// The program's window on a registered shop that saves to a folder `usb`.
class PageGoneWindow : public PageWindow {
 protected:
  void SetUp() override {
    register_shop();
    ok("save_settings", {{"settings", {{{"key", "backup_paths"}, {"value", usb.string()}}}}});
  }

  void open() {
    program = std::make_unique<shell::DesktopShell>(app_data(), *shell::find_embedded_file(shell::kIconPath),
                                                    [this] { exited = true; });
    view = program->view();
    ASSERT_TRUE(page_is_up());
  }

  void TearDown() override {
    gate.open();
    // A page left stopped or busy would outlive the test.
    signal_web_processes(SIGKILL);
    program.reset();
    PageWindow::TearDown();
  }

  // The page drawn and answering, with nothing of the page before it: run while a page may be going, so a
  // script that fails with its page is no failure of the test.
  bool page_is_up(std::chrono::milliseconds bound = machine_bound(30s)) {
    return spin_until(
        [&] {
          auto up = run_script(view, R"(
            return document.readyState === 'complete' && !window.oldPage &&
              (document.getElementById('view') !== null || document.getElementById('login-form') !== null);)");
          return up && *up == true;
        },
        bound);
  }

  // Ends the page's web process as a crash does, once the page is marked as the old one.
  void end_page() {
    script("window.oldPage = true;");
    ASSERT_GT(signal_web_processes(SIGKILL), 0) << "no web process to end";
  }

  // The page came back within the bound the owner may wait, answers a command and shows the notice.
  void expect_back_and_told() {
    EXPECT_TRUE(page_is_up(machine_bound(15s))) << "the page did not come back";
    EXPECT_EQ(script("return await window.__ORVO_SHELL__.invoke('is_registered');"), true);
    EXPECT_EQ(script("return document.querySelector('#reload-notice[role=alert] span')?.textContent ?? null;"),
              kReloadNotice);
    EXPECT_EQ(script("return location.search;"), "") << "the mark goes once the page has read it";
  }

  void expect_on(const std::string& page) {
    EXPECT_TRUE(spin_until([&] { return script("return location.hash;") == "#" + page; }, machine_bound(5s)))
        << "not back on " << page << " but " << script("return location.hash;");
  }

  void go_to(const std::string& page) {
    script("document.querySelector('.nav-item[data-page=\"" + page + "\"]').click();");
    wait_for("location.hash === '#" + page + "' && document.getElementById('view')");
  }

  // The program's window at a size, written as "<name>-<width>x<height>.png".
  void picture(const std::string& name, int width, int height) {
    gtk_window_resize(GTK_WINDOW(program->window()), width, height);
    wait_for("innerWidth === " + std::to_string(width));
    script("await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));");
    EXPECT_TRUE(
        save_snapshot(view, artifact(name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png")));
  }

  GtkWidget* shown_question() {
    GtkWidget* shown = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
      if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
        shown = GTK_WIDGET(item->data);
    g_list_free(windows);
    return shown;
  }

  // The close-time or exit-time save made its one snapshot, and the mirror holds what the working file does.
  void expect_saved_whole() {
    EXPECT_EQ(snapshot_names(usb).size(), 1u);
    EXPECT_EQ(pragma_text(working_db(), "quick_check"), "ok");
    EXPECT_EQ(database_content(data_safety::mirror_path(usb)), database_content(working_db()));
  }

  const fs::path usb = temp.path() / "usb";
  SaveGate gate{usb};
  std::unique_ptr<shell::DesktopShell> program;
  bool exited = false;

 private:
  ScopedFileOps gated{gate};
};

// On the dashboard, on New job with typed text, and behind the login gate: the page it showed comes back
// (the gate first, as at start), and what was typed is gone, as the notice says.
TEST_F(PageGoneWindow, AnEndedPageComesBackOnThePageItShowedAndTellsTheOwner) {
  struct Case {
    const char* name;
    const char* page;
    bool login;
    const char* comes_back;  // a selector on the page that comes back
  };
  const Case cases[] = {
      {"dashboard", "dashboard", false, "#dashboard-job-list"},
      {"new-job", "new-job", false, "#job-form"},
      {"behind-login", "new-job", true, "#login-form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.login) {
      ok("set_login_password", {{"password", "counter-42"}});
      ok("save_settings", {{"settings", {{{"key", "login_password_enabled"}, {"value", "true"}}}}});
    }
    open();
    if (c.login) {
      script(R"(document.querySelector('#login-form [name=password]').value = 'counter-42';
                document.querySelector('#login-form button[type=submit]').click();)");
      wait_for("document.getElementById('view')");
    }
    go_to(c.page);
    if (std::string(c.page) == "new-job")
      script("document.querySelector('#job-form [name=customerName]').value = 'Typed';");
    end_page();
    expect_back_and_told();
    wait_for(std::string("document.querySelector('") + c.comes_back + "')");
    if (!c.login) {
      EXPECT_EQ(script("return location.hash;"), std::string("#") + c.page);
    }
    EXPECT_EQ(script("return document.querySelector('#job-form [name=customerName]')?.value ?? null;"),
              std::string(c.page) == "new-job" && !c.login ? Json("") : Json());
    picture(std::string("page-back-") + c.name, 800, 600);
    picture(std::string("page-back-") + c.name, 1366, 768);
    program.reset();
    view = nullptr;
  }
}

// Settings of a kilobyte each, some 30 MB: get_settings is a reply longer than the bridge's lead of pieces.
class LongRepliesGone : public PageGoneWindow {
 protected:
  void SetUp() override {
    PageGoneWindow::SetUp();
    Json settings = Json::array();
    for (int i = 0; i < 30'000; ++i)
      settings.push_back({{"key", "long " + std::to_string(i)}, {"value", std::string(1000, 'x')}});
    ok("save_settings", {{"settings", settings}});
    open();
  }

  // `count` long replies asked for at once, returning once the first piece of the first has reached the page.
  void ask_long_replies(int count) {
    script("window.longReplies = Array.from({ length: " + std::to_string(count) +
           " }, () => window.__ORVO_SHELL__.invoke('get_settings').catch(String));"
           "await new Promise((resolve) => document.addEventListener('orvo-bridge-piece', resolve, { once: true }));");
  }
};

TEST_F(LongRepliesGone, AnEndWhileALongReplyStreamsBringsThePageBack) {
  ask_long_replies(8);
  end_page();
  expect_back_and_told();
  keep_picture("page-back-long-reply");
}

// The write that was running when the page ended finishes with its save; the requests behind it are dropped.
TEST_F(PageGoneWindow, AnEndDuringAWriteLetsTheWriteFinishWithItsSave) {
  open();
  gate.shut();
  script("window.__ORVO_SHELL__.invoke('save_settings', { settings: [{ key: 'probe', value: 'kept' }] });");
  ASSERT_TRUE(spin_until([&] { return gate.held() > 0; })) << "the write's save reaches the gate";
  end_page();
  gate.open();
  expect_back_and_told();
  EXPECT_EQ(setting_in(working_db(), "probe"), "kept");
  EXPECT_EQ(database_content(data_safety::mirror_path(usb)), database_content(working_db()));
}

// Three ends within a minute reload the page; the fourth puts it to the owner, who may reload once more, on
// the page shown as every reload, or close, which saves and ends the program.
TEST_F(PageGoneWindow, APageThatKeepsEndingIsPutToTheOwnerWhoMayReloadOrClose) {
  open();
  go_to("reports");
  for (int end = 1; end <= 3; ++end) {
    SCOPED_TRACE(end);
    end_page();
    expect_back_and_told();
    expect_on("reports");
    EXPECT_EQ(shown_question(), nullptr);
  }
  end_page();
  GtkWidget* question = nullptr;
  ASSERT_TRUE(spin_until([&] { return (question = shown_question()) != nullptr; }, machine_bound(15s)));
  EXPECT_FALSE(page_is_up(machine_bound(2s))) << "no reload without the owner";

  gtk_dialog_response(GTK_DIALOG(question), 1);  // "Reload the window"
  expect_back_and_told();
  expect_on("reports");
  EXPECT_EQ(shown_question(), nullptr);

  end_page();
  ASSERT_TRUE(spin_until([&] { return (question = shown_question()) != nullptr; }, machine_bound(15s)));
  gtk_dialog_response(GTK_DIALOG(question), 2);  // "Close the program"
  ASSERT_TRUE(spin_until([&] { return exited; }, machine_bound(20s)));
  expect_saved_whole();
}

// Long replies in flight beyond the lead, the page no longer taking pieces: stopped, or its script busy.
// Before, the close and the exit waited behind the worker waiting for the page, for ever.
TEST_F(LongRepliesGone, ACloseOrAnExitComesWithItsSaveWhateverThePageDoes) {
  struct Case {
    const char* name;
    bool stop_process;
    bool exit;
  };
  const Case cases[] = {
      {"stopped, close", true, false},
      {"stopped, exit", true, true},
      {"busy, close", false, false},
      {"busy, exit", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!program) open();
    exited = false;
    // A write since the last save, so that the exit saves: a good close earlier in this process would
    // otherwise spare it.
    fs::remove_all(usb);
    ok("save_settings", {{"settings", {{{"key", "probe"}, {"value", c.name}}}}});
    ask_long_replies(30);
    if (c.stop_process)
      ASSERT_GT(signal_web_processes(SIGSTOP), 0);
    else
      // Once this script's own answer has gone.
      script("setTimeout(() => { for (const end = Date.now() + 600000; Date.now() < end;); }, 300);");
    // Room for the worker to fill the lead and wait for the page.
    spin_for(800ms);
    const auto asked = std::chrono::steady_clock::now();
    if (c.exit)
      program->request_exit();
    else
      program->request_close();
    EXPECT_TRUE(spin_until([&] { return exited; }, machine_bound(20s)));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, machine_bound(20s));
    expect_saved_whole();
    signal_web_processes(SIGKILL);
    program.reset();
  }
}

}  // namespace
}  // namespace orvo::testing
