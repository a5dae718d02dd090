// The program's window with its back end: the page's commands run off the main loop, one at a time in the
// order sent, while the window goes on drawing; a close waits for them; a file dialog keeps input away.
// Saves are held at a gate where a test must catch them in progress, so no wait depends on timing.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "../backend/data_safety/data_safety_support.hpp"
#include "../backend/platform/fakes.hpp"
#include "data_safety/locations.hpp"
#include "process_memory.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/desktop_shell.hpp"
#include "view_driver.hpp"

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// The real file operations, except that once the gate is shut a copy into one folder waits until it is
// opened. Records the folder of every copy made there from then on, relative to it, in order.
class GatedCopies : public data_safety::FileOps {
 public:
  explicit GatedCopies(fs::path folder) : folder_(std::move(folder)) {}

  data_safety::FileResult<void> copy_file(const fs::path& from, const fs::path& to) override {
    const auto relative = fs::relative(to.parent_path(), folder_);
    std::unique_lock lock(mutex_);
    if (shut_ && !relative.empty() && *relative.begin() != "..") {
      copies_.push_back(relative.string());
      changed_.wait(lock, [&] { return open_; });
    }
    lock.unlock();
    return FileOps::copy_file(from, to);
  }

  void shut() {
    std::lock_guard lock(mutex_);
    shut_ = true;
    open_ = false;
  }

  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

  std::vector<std::string> copies() const {
    std::lock_guard lock(mutex_);
    return copies_;
  }

 private:
  fs::path folder_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool shut_ = false;
  bool open_ = false;
  std::vector<std::string> copies_;
};

// Counts the turns of the main loop: a 16 ms timer, as a frame clock would tick.
class Ticks {
 public:
  Ticks() : source_(g_timeout_add(16, &Ticks::tick, this)) {}
  Ticks(const Ticks&) = delete;
  Ticks& operator=(const Ticks&) = delete;
  ~Ticks() { g_source_remove(source_); }

  // True once the loop has ticked `turns` more times.
  bool keep_coming(int turns = 3) const {
    const int from = count_;
    return spin_until([&] { return count_ >= from + turns; });
  }

  // The longest wait between two turns so far, in milliseconds.
  double longest_ms() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

 private:
  static gboolean tick(gpointer data) {
    auto& self = *static_cast<Ticks*>(data);
    const auto now = std::chrono::steady_clock::now();
    self.longest_ = std::max(self.longest_, now - self.last_);
    self.last_ = now;
    ++self.count_;
    return G_SOURCE_CONTINUE;
  }

  int count_ = 0;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration longest_{};
  guint source_;
};

// A click in the view at (at, at) and a press of `key` in the window, handed to GTK as the display would
// hand them.
void click_and_type(GtkWidget* window, GtkWidget* view, int at, guint key) {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    event->button.x = at;
    event->button.y = at;
    event->button.button = 1;
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  GdkEvent* press = gdk_event_new(GDK_KEY_PRESS);
  press->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  press->key.keyval = key;
  gdk_event_set_device(press, gdk_seat_get_keyboard(seat));
  gtk_main_do_event(press);
  gdk_event_free(press);
}

class DesktopWindow : public DataSafetyTest {
 protected:
  // The window on the page, with the copies to `usb` held at the gate from then on.
  void open() {
    gate.shut();
    window = std::make_unique<shell::DesktopShell>(app_data(), *shell::find_embedded_file(shell::kIconPath),
                                                   [this] { exited = true; });
    ASSERT_TRUE(page_loaded());
  }

  bool page_loaded() {
    return spin_until([&] {
      auto loaded = run_script(
          window->view(), "return document.readyState === 'complete' && !!window.__ORVO_SHELL__ && !window.replies;");
      return loaded && *loaded == true;
    });
  }

  Json script(const std::string& body) {
    auto result = run_script(window->view(), body);
    EXPECT_TRUE(result) << result.error();
    return result.value_or(Json());
  }

  // Sends save_settings for the key "probe" without waiting; its outcome is pushed to window.replies.
  void send_probe(const std::string& value) {
    script(
        "window.replies = window.replies || []; window.__ORVO_SHELL__.invoke('save_settings', { settings: [{ key: "
        "'probe', "
        "value: '" +
        value + "' }] }).then(() => replies.push('" + value + "'), (error) => replies.push(String(error)));");
  }

  void TearDown() override {
    gate.open();
    window.reset();
  }

  const fs::path usb = folder("usb");
  GatedCopies gate{usb};
  ScopedFileOps gated{gate};
  std::unique_ptr<shell::DesktopShell> window;
  bool exited = false;
};

TEST_F(DesktopWindow, TwoWritesSentBackToBackRunOneAtATimeInOrderWhileTheLoopTicks) {
  set_backup_paths({usb.string()});
  open();
  send_probe("first");
  send_probe("second");
  ASSERT_TRUE(spin_until([&] { return !gate.copies().empty(); })) << "the first write's save reaches the gate";

  EXPECT_TRUE(Ticks().keep_coming()) << "the main loop runs during the command";
  EXPECT_EQ(script("return window.replies;"), Json::array()) << "a write answers after its save";
  EXPECT_EQ(setting_in(working_db(), "probe"), "first") << "the second write waits for the first one's save";

  gate.open();
  ASSERT_TRUE(spin_until([&] { return script("return window.replies.length;") == 2; }));
  EXPECT_EQ(script("return window.replies;"), Json::array({"first", "second"}));
  EXPECT_EQ(setting_in(working_db(), "probe"), "second");
  EXPECT_EQ(setting_in(data_safety::mirror_path(usb), "probe"), "second");
  EXPECT_THAT(gate.copies(), ElementsAre("zarn_data", "zarn_data"));
}

// WebKit keeps one JavaScript context for this process's values and drops it ten seconds after its last use
// (src/shell/README.md, "Why a reply is an error text"). A write held at its save past that and a long reply
// behind it are answered after their messages' context has gone; the page reads them whole, and goes on
// reading and writing after the next context has been dropped too. Nothing of the test talks to the page
// meanwhile, so the messages after each drop are the page's own.
TEST_F(DesktopWindow, RepliesAnsweredAfterWebKitDroppedTheContextOfTheirMessagesReachThePageWhole) {
  constexpr auto past_the_drop = std::chrono::seconds(12);
  Json settings = Json::array({{{"key", "probe"}, {"value", ""}}});
  for (int i = 0; i < 10'000; ++i)
    settings.push_back({{"key", "long " + std::to_string(i)}, {"value", std::string(1000, 'x')}});
  ok("save_settings", {{"settings", settings}});
  set_backup_paths({usb.string()});
  const std::string read = "read " + std::to_string(ok("get_settings").size());
  open();
  send_probe("held");
  script(
      "window.__ORVO_SHELL__.invoke('get_settings').then((list) => `read ${list.length}`, (error) => `failed: "
      "${error}`).then((value) => window.__ORVO_SHELL__.invoke('save_settings', { settings: [{ key: 'probe', value "
      "}] }));");
  ASSERT_TRUE(spin_until([&] { return !gate.copies().empty(); })) << "the write's save reaches the gate";
  spin_for(past_the_drop);

  gate.open();
  ASSERT_TRUE(spin_until([&] {
    const auto probe = setting_in(working_db(), "probe");
    return probe.starts_with("read ") || probe.starts_with("failed: ");
  })) << "the page has the long reply";
  EXPECT_EQ(setting_in(working_db(), "probe"), read);
  spin_for(past_the_drop);
  EXPECT_EQ(script("return window.replies;"), Json::array({"held"}));
  EXPECT_EQ(script("return `read ${(await window.__ORVO_SHELL__.invoke('get_settings')).length}`;"), read);
}

// The reply's text is made on the worker and handed to the page in pieces, so a reply of tens of megabytes,
// long texts and a long list, stops the loop for no more than a blink. Made and sent whole in the main
// loop, one of 30 MB stopped it for two seconds.
TEST_F(DesktopWindow, TheLoopKeepsTickingWhileAReplyOfTensOfMegabytesIsDelivered) {
  Json settings = Json::array();
  for (int i = 0; i < 3; ++i)
    settings.push_back({{"key", "large " + std::to_string(i)}, {"value", std::string(10'000'000, 'x')}});
  for (int i = 0; i < 20'000; ++i)
    settings.push_back({{"key", "many " + std::to_string(i)}, {"value", std::string(500, 'y')}});
  ok("save_settings", {{"settings", settings}});
  open();
  const Ticks ticks;
  const auto start = std::chrono::steady_clock::now();
  const Json received = script(R"(
    const settings = await window.__ORVO_SHELL__.invoke('get_settings');
    const sizes = settings.filter((setting) => /^(large|many) /.test(setting.key)).map((setting) => setting.value.length);
    return sizes.reduce((sum, size) => sum + size, 0);
  )");
  const double exchange_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(received, 40'000'000);
  // Against the exchange's own length, so that a busy machine, which slows both, does not decide.
  EXPECT_LT(ticks.longest_ms(), exchange_ms / 4)
      << "the longest stop of the main loop, against " << exchange_ms << " ms for the whole exchange";
}

TEST_F(DesktopWindow, AFailingSaveWarnsThePageBeforeItsCommandAnswers) {
  std::ofstream(usb) << "a file where the folder should be";
  set_backup_paths({usb.string()});
  open();
  const Json seen = script(R"(
    const shell = window.__ORVO_SHELL__;
    const seen = [];
    await shell.invoke('plugin:event|listen', {
      event: 'zarn-data-safety-warning', target: { kind: 'Any' },
      handler: shell.transformCallback((event) => seen.push(event.payload)),
    });
    await shell.invoke('save_settings', { settings: [{ key: 'probe', value: 'x' }] });
    seen.push('reply');
    return seen;
  )");
  ASSERT_EQ(seen.size(), 2u) << seen.dump();
  EXPECT_THAT(seen[0].get<std::string>(), StartsWith("Invalid request: The working database is saved."));
  EXPECT_EQ(seen[1], "reply");
}

TEST_F(DesktopWindow, ACloseDuringAWriteWaitsForTheWriteAndItsSaveThenSavesOnceAndGoes) {
  set_backup_paths({usb.string()});
  open();
  send_probe("before close");
  ASSERT_TRUE(spin_until([&] { return !gate.copies().empty(); }));

  window->request_close();
  window->request_close();
  send_probe("after close");
  EXPECT_FALSE(gtk_widget_is_sensitive(window->window())) << "no input while the close waits";
  EXPECT_TRUE(Ticks().keep_coming()) << "the window draws while the close waits";
  EXPECT_FALSE(exited);

  gate.open();
  ASSERT_TRUE(spin_until([&] { return exited; }));
  EXPECT_EQ(window->window(), nullptr);
  EXPECT_EQ(gate.copies().front(), "zarn_data") << "the write's own save came first";
  const auto snapshots = snapshot_names(usb);
  ASSERT_EQ(snapshots.size(), 1u) << "one close-time save for the two requests";
  const auto snapshot = usb / data_safety::kBackupRootName / snapshots[0] / data_safety::kSnapshotFileName;
  EXPECT_EQ(setting_in(snapshot, "probe"), "before close");
  EXPECT_EQ(setting_in(working_db(), "probe"), "before close") << "what was sent after the close never ran";
}

// Nobody is left to read what a page that has gone asked for: its requests that have not begun are
// dropped, while one that began finishes with its save, so the new page is answered as soon as that one ends.
TEST_F(DesktopWindow, AReloadLetsTheCommandThatBeganFinishAndDropsTheRequestsBehindIt) {
  set_backup_paths({usb.string()});
  open();
  send_probe("before reload");
  ASSERT_TRUE(spin_until([&] { return !gate.copies().empty(); }));
  send_probe("queued");
  script("window.__ORVO_SHELL__.invoke('get_settings'); setTimeout(() => location.reload());");
  ASSERT_TRUE(page_loaded());

  gate.open();
  EXPECT_EQ(script("return (await window.__ORVO_SHELL__.invoke('get_settings')).find((s) => s.key === 'probe').value;"),
            "before reload");
  EXPECT_EQ(setting_in(working_db(), "probe"), "before reload");
  EXPECT_EQ(setting_in(data_safety::mirror_path(usb), "probe"), "before reload") << "the begun write's save is whole";
  EXPECT_THAT(gate.copies(), ElementsAre("zarn_data")) << "the queued write never ran";
}

// Settings of a kilobyte each, some 30 MB: get_settings is then a reply longer than the large shop's
// purchases.
constexpr int kLongSettings = 30'000;
constexpr double kLongReplyKb = kLongSettings * 1000 / 1024.0;

class LongReplies : public DesktopWindow {
 protected:
  void SetUp() override {
    Json settings = Json::array();
    for (int i = 0; i < kLongSettings; ++i)
      settings.push_back({{"key", "long " + std::to_string(i)}, {"value", std::string(1000, 'x')}});
    ok("save_settings", {{"settings", settings}});
    open();
  }

  // How much the process's peak rose above what was resident while the page had `count` long replies in
  // flight at once.
  double peak_growth_kb(int count) {
    const double before = static_cast<double>(memory_kb("VmRSS:"));
    reset_peak();
    script("await Promise.all(Array.from({ length: " + std::to_string(count) +
           " }, () => window.__ORVO_SHELL__.invoke('get_settings')));");
    return static_cast<double>(memory_kb("VmHWM:")) - before;
  }

  // What the worker spends on one long reply: the command and its text.
  double long_reply_ms() {
    const auto start = std::chrono::steady_clock::now();
    shell::reply_text({true, ok("get_settings")});
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

// The worker makes long replies only a lead of pieces ahead of the page, all replies together, and frees a
// reply's value once its text is made, so replies waiting their turn hold nothing yet. Made at full speed
// and held until read, sixteen of these raised the peak by some 550 MB.
TEST_F(LongReplies, SixteenInFlightRaiseTheProcesssPeakByLessThanTwoOfThem) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer keeps freed memory quarantined, so the peak says nothing of what is held";
#endif
  // At any time: the value of the one reply being made, about its text's length, and the lead of pieces
  // that all replies share (24 MB, less than one of these).
  const double bound_kb = 2 * kLongReplyKb;
  peak_growth_kb(1);  // the first also makes what the allocator and WebKit keep for the next ones
  EXPECT_LT(peak_growth_kb(16), bound_kb);
}

// A reload with eight long replies in flight: the one being made stops with the page, and the rest never
// start, so the new page's first command answers within a second of the time one long reply takes the
// worker. Run one after another, the new page waited for all eight.
TEST_F(LongReplies, AReloadWithManyInFlightAnswersTheNewPageWithinASecondOfTheOneRunning) {
  const double one_ms = long_reply_ms();
  WebKitUserScript* first_reply = webkit_user_script_new(
      "document.addEventListener('orvo-bridge-reply', () => (window.firstReplyAt ?\?= Date.now()));",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(window->view()), first_reply);
  webkit_user_script_unref(first_reply);
  script(R"(
    for (let i = 0; i < 8; ++i) window.__ORVO_SHELL__.invoke('get_settings');
    await new Promise((resolve) => document.addEventListener('orvo-bridge-piece', resolve, { once: true }));
  )");
  const auto epoch_ms = [] {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  const double reloaded = epoch_ms();
  webkit_web_view_reload(window->view());
  Json answered;
  ASSERT_TRUE(spin_until([&] {
    answered = run_script(window->view(), "return window.firstReplyAt ?? null;").value_or(Json());
    return answered.is_number();
  }));
  EXPECT_LT(answered.get<double>() - reloaded, one_ms + machine_bound(std::chrono::seconds(1)).count());
}

TEST_F(DesktopWindow, AFileDialogKeepsInputFromTheWindowAndLaterCommandsWaitWhileTheWindowDraws) {
  FakePrograms fakes(temp.path() / "bin");
  const auto started = temp.path() / "dialog-open";
  const auto release = temp.path() / "dialog-release";
  fakes.add("zenity", ": > '" + started.string() + "'\nwhile [ ! -e '" + release.string() +
                          "' ]; do /bin/sleep 0.02; done\nprintf '/media/usb\\n'");
  open();
  script(R"(
    window.replies = [];
    window.input = [];
    addEventListener('mousedown', (event) => input.push(`click ${event.clientX}`), true);
    addEventListener('keydown', (event) => input.push(`key ${event.key}`), true);
    const shell = window.__ORVO_SHELL__;
    shell.invoke('browse_backup_folder').then((folder) => replies.push(folder));
    shell.invoke('is_registered').then(() => replies.push('is_registered'));
  )");
  ASSERT_TRUE(spin_until([&] { return fs::exists(started); }));
  // Input that reached WebKit is handled in order, so a click or key let through now would show before
  // those sent once the dialog has answered.
  click_and_type(window->window(), GTK_WIDGET(window->view()), 100, GDK_KEY_a);
  EXPECT_TRUE(Ticks().keep_coming()) << "the window draws while the dialog is open";
  EXPECT_EQ(script("return window.replies;"), Json::array()) << "the next command waits for the dialog";

  std::ofstream{release};
  ASSERT_TRUE(spin_until([&] { return script("return window.replies.length;") == 2; }));
  EXPECT_EQ(script("return window.replies;"), Json::array({"/media/usb", "is_registered"}));
  click_and_type(window->window(), GTK_WIDGET(window->view()), 200, GDK_KEY_b);
  ASSERT_TRUE(
      spin_until([&] { return script("return input.includes('click 200') && input.includes('key b');") == true; }));
  EXPECT_EQ(script("return window.input.sort();"), Json::array({"click 200", "key b"}))
      << "only the input sent after the dialog reached the page";
}

}  // namespace
}  // namespace orvo::testing
