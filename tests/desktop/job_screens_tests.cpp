// The job screens' main path in the real window: the page starts, the owner logs in, the dashboard shows
// the day, a device is taken in and the job is found again through the header's search; and Escape on the
// customer suggestions WebKit shows while a name is typed. Screenshots of each step, at 800 x 600 and in a
// wide window, go to test-artifacts/desktop/.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../backend/test_support.hpp"
#include "dispatcher_answers.hpp"
#include "shell/page_origin.hpp"
#include "shell/web_view.hpp"
#include "view_driver.hpp"

namespace orvo::testing {
namespace {

using namespace std::chrono_literals;

// A registered shop that asks for its login password, shown in a window through the real bridge.
class JobScreensWindow : public BackendTest {
 protected:
  void SetUp() override {
    ok("register_owner", {{"request",
                           {{"ownerName", "Ravi"},
                            {"firmName", "Sai Mobile Care"},
                            {"address", "MG Road, Kochi"},
                            {"phone", "9876543210"},
                            {"username", "owner"},
                            {"password", ""},
                            {"gstEnabled", false}}}});
    ok("set_login_password", {{"password", "counter-42"}});
    ok("save_settings", {{"settings", Json::array({{{"key", "login_password_enabled"}, {"value", "true"}}})}});
    view = shell::create_page_view(dispatcher_answers(app, database));
    window = show_in_window(view);
    ASSERT_TRUE(load_uri(view, shell::kStartUri));
  }

  void TearDown() override {
    if (window) gtk_widget_destroy(window);
  }

  Json script(const std::string& body) {
    auto result = run_script(view, body);
    EXPECT_TRUE(result) << result.error();
    return result.value_or(Json());
  }

  // Waits until a script expression holds in the page.
  bool until(const std::string& expression) {
    return spin_until([&] { return script("return Boolean(" + expression + ");") == true; }, machine_bound(30s));
  }

  std::string text(const std::string& selector) {
    return script("return document.querySelector('" + selector + "')?.textContent ?? null;").get<std::string>();
  }

  // The window at a size, as the user sees it: a snapshot of the web view written as a PNG.
  void screenshot(const std::string& name, int width, int height) {
    gtk_window_resize(GTK_WINDOW(window), width, height);
    ASSERT_TRUE(until("innerWidth === " + std::to_string(width) + " && innerHeight === " + std::to_string(height)));
    // Two frames, so what the new size lays out is painted.
    script("await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));");
    const std::filesystem::path file = std::filesystem::path(ORVO_TEST_ARTIFACTS) / "desktop" / (name + ".png");
    std::filesystem::create_directories(file.parent_path());
    struct Snapshot {
      cairo_surface_t* surface = nullptr;
      bool done = false;
    } snapshot;
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto& taken = *static_cast<Snapshot*>(data);
          taken.surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          taken.done = true;
        },
        &snapshot);
    ASSERT_TRUE(spin_until([&] { return snapshot.done; }));
    ASSERT_NE(snapshot.surface, nullptr) << name;
    EXPECT_EQ(cairo_surface_write_to_png(snapshot.surface, file.c_str()), CAIRO_STATUS_SUCCESS) << file;
    cairo_surface_destroy(snapshot.surface);
  }

  void screenshots(const std::string& name) {
    screenshot(name + "-1440x900", 1440, 900);
    screenshot(name + "-800x600", 800, 600);
  }

  void log_in() {
    ASSERT_TRUE(until("document.getElementById('login-form')"));
    script(R"(
      document.querySelector('#login-form [name=password]').value = 'counter-42';
      document.querySelector('#login-form button[type=submit]').click();
    )");
    ASSERT_TRUE(until("document.getElementById('dashboard-job-count')?.textContent"));
  }

  // A press and release of `key` in the window, handed to GTK as the display would hand them.
  void press(guint key) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
      GdkEvent* event = gdk_event_new(type);
      event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
      event->key.keyval = key;
      event->key.time = GDK_CURRENT_TIME;
      gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
      gtk_main_do_event(event);
      gdk_event_free(event);
    }
  }

  // Whether WebKit shows a suggestion list: its own popup window, beside the main one.
  static bool suggestion_list_shown() {
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* each = windows; each; each = each->next) {
      GtkWindow* popup = GTK_WINDOW(each->data);
      shown = shown ||
              (gtk_window_get_window_type(popup) == GTK_WINDOW_POPUP && gtk_widget_get_visible(GTK_WIDGET(popup)) &&
               gtk_window_get_type_hint(popup) == GDK_WINDOW_TYPE_HINT_COMBO);
    }
    g_list_free(windows);
    return shown;
  }

  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;
};

TEST_F(JobScreensWindow, LogInSeeTheDashboardTakeInAJobAndFindIt) {
  // Start-up asks for the password, then lands on the dashboard.
  log_in();
  EXPECT_EQ(text("header h1"), "Dashboard");
  EXPECT_EQ(text(".dashboard-intro h2"), "Sai Mobile Care");
  EXPECT_EQ(text("#dashboard-job-count"), "Showing 0 of 0 recent jobs");
  screenshots("job-screens-dashboard-empty");

  // A device taken in at the counter.
  script("document.querySelector('.dashboard-intro [data-page=new-job]').click();");
  ASSERT_TRUE(until("document.getElementById('job-form')"));
  script(R"(
    const fields = {
      customerName: 'Anita Rao', phone: '9000000001', deviceType: 'Laptop', brand: 'Dell', model: 'Inspiron 15',
      serialNumber: 'SN-77881', estimatedCost: '1499.99', issueDescription: 'Does not power on',
      accessories: 'Charger',
    };
    const form = document.getElementById('job-form');
    for (const [name, value] of Object.entries(fields)) {
      form.elements.namedItem(name).value = value;
      form.elements.namedItem(name).dispatchEvent(new Event('input', { bubbles: true }));
    }
    form.elements.namedItem('priority').value = 'high';
  )");
  screenshots("job-screens-new-job-filled");
  script("document.querySelector('#job-form button[type=submit]').click();");
  ASSERT_TRUE(until("document.querySelector('#form-message .success')"));
  EXPECT_EQ(text("#form-message"), "Job JOB-00001 saved. You can print or send it now.");
  EXPECT_EQ(script("return document.querySelector('#job-form [name=customerName]').value;"), "");
  const Json job = ok("get_job_detail", {{"jobId", 1}});
  EXPECT_EQ(job["serialNumber"], "SN-77881");
  EXPECT_EQ(job["estimatedCostMinor"], 149999);
  EXPECT_EQ(job["priority"], "high");
  screenshots("job-screens-new-job-saved");

  // Back on the dashboard the job is today's intake.
  script("document.querySelector('.navigation-dock [data-page=dashboard]').click();");
  ASSERT_TRUE(until("document.querySelector('#dashboard-job-list tr.job-row')"));
  EXPECT_EQ(text(".stat-card:nth-child(2) .stat-value"), "1");
  EXPECT_EQ(text("#dashboard-job-list tr.job-row strong"), "JOB-00001");
  screenshots("job-screens-dashboard");

  // Found by its serial number through the header's search.
  script(R"(
    const search = document.getElementById('workspace-search');
    search.elements.namedItem('term').value = 'SN-7788';
    search.requestSubmit();
  )");
  ASSERT_TRUE(until("document.querySelector('#results tr.job-row')"));
  EXPECT_EQ(text("header h1"), "Search jobs");
  EXPECT_EQ(script("return [...document.querySelectorAll('#results tr.job-row strong')].map((n) => n.textContent);"),
            Json::array({"JOB-00001"}));
  screenshots("job-screens-search");
}

// WebKit's suggestion list stays open on Escape unless the page closes it: the first Escape only closes the
// list and keeps the name typed, the next one asks before the typing goes.
TEST_F(JobScreensWindow, EscapeClosesTheCustomerSuggestionsBeforeAskingToLeave) {
  ok("create_customer", {{"request", {{"name", "Meera Nair"}, {"phone", "9000000002"}}}});
  log_in();
  script("document.querySelector('.dashboard-intro [data-page=new-job]').click();");
  ASSERT_TRUE(until("document.getElementById('job-form')"));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  script("document.querySelector('#job-form [name=customerName]').focus();");
  for (guint key : {GDK_KEY_M, GDK_KEY_e, GDK_KEY_e}) press(key);
  ASSERT_TRUE(until("document.querySelector('#customer-suggestions option')"));
  ASSERT_TRUE(spin_until(suggestion_list_shown, machine_bound(30s)));

  press(GDK_KEY_Escape);
  EXPECT_TRUE(spin_until([] { return !suggestion_list_shown(); }, machine_bound(30s)));
  spin_for(300ms);
  EXPECT_EQ(script("return document.querySelector('.workspace-question') !== null;"), false);
  EXPECT_EQ(script("return document.querySelector('#job-form [name=customerName]').value;"), "Mee");
  EXPECT_EQ(script("return document.activeElement.name;"), "customerName");

  press(GDK_KEY_Escape);
  ASSERT_TRUE(until("document.querySelector('.workspace-question')"));
  EXPECT_EQ(text(".workspace-question-message"), "Leave this page? What you typed is not saved.");
}

}  // namespace
}  // namespace orvo::testing
