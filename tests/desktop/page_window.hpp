#pragma once

// The fixture of a screen's test in the real window: the page in a web view of its own window, every request
// answered by the real dispatcher on the test's back end, and the means to run script in the page, wait for
// it, take screenshots and print its Print button to a PDF. The test registers its shop first, then calls
// `open_page`.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "../backend/test_support.hpp"
#include "dispatcher_answers.hpp"
#include "shell/page_origin.hpp"
#include "shell/web_view.hpp"
#include "view_driver.hpp"

namespace orvo::testing {

// The page-side wait that scripts may use, with the same bound as a wait of the window.
inline std::string until_function() {
  return R"(
  const until = async (condition, what) => {
    for (let waited = 0; waited < )" +
         std::to_string(machine_bound(std::chrono::seconds(30)).count()) + R"(; waited += 50) {
      if (condition()) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error('timed out waiting for ' + what);
  };
)";
}

class PageWindow : public BackendTest {
 protected:
  // The shop most screens' tests start from: registered without a login password, GST off unless asked.
  void register_shop(bool gst_enabled = false) {
    ok("register_owner", {{"request",
                           {{"ownerName", "Ravi"},
                            {"firmName", "Sai Mobile Care"},
                            {"address", "MG Road"},
                            {"phone", "9876543210"},
                            {"username", "owner"},
                            {"password", ""},
                            {"gstEnabled", gst_enabled}}}});
  }

  // A HOME of the test's own, where the program's shares land, with a stand-in for xdg-open that does nothing
  // (a share opens a folder and a link with it). TearDown gives the test's own HOME and PATH back.
  void share_from_own_home() {
    home = temp.path() / "home";
    std::filesystem::create_directories(home / "bin");
    std::filesystem::create_directories(home / ".local" / "share");
    std::ofstream(home / "bin" / "xdg-open") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(home / "bin" / "xdg-open", std::filesystem::perms::owner_all);
    saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("HOME", home.c_str(), 1);
    setenv("PATH", ((home / "bin").string() + ":" + saved_path).c_str(), 1);
  }

  void TearDown() override {
    if (!home.empty()) {
      setenv("HOME", saved_home.c_str(), 1);
      setenv("PATH", saved_path.c_str(), 1);
    }
    if (window) gtk_widget_destroy(window);
  }

  void open_page() {
    view = shell::create_page_view(dispatcher_answers(app, database));
    window = show_in_window(view);
    ASSERT_TRUE(load_uri(view, shell::kStartUri));
    wait_for("document.getElementById('view') !== null");
  }

  // Every script may wait in the page with `await until(() => condition, 'what')`, for 30 seconds on an idle
  // machine.
  Json script(const std::string& body) {
    auto result = run_script(view, until_function() + body);
    EXPECT_TRUE(result) << result.error();
    return result.value_or(Json());
  }

  void wait_for(const std::string& condition) {
    ASSERT_TRUE(spin_until([&] { return script("return Boolean(" + condition + ");") == true; },
                           machine_bound(std::chrono::seconds(30))))
        << condition;
  }

  // Where the screenshots and PDFs go for the eye: test-artifacts/desktop/.
  static std::filesystem::path artifact(const std::string& name) {
    return std::filesystem::path(ORVO_TEST_ARTIFACTS) / "desktop" / name;
  }

  // The view as it is drawn now, written as "<name>.png".
  void keep_picture(const std::string& name) { EXPECT_TRUE(save_snapshot(view, artifact(name + ".png"))); }

  // The window at a size, as the user sees it, written as "<name>-<width>x<height>.png".
  void snapshot(const std::string& name, int width, int height) {
    gtk_window_resize(GTK_WINDOW(window), width, height);
    wait_for("innerWidth === " + std::to_string(width));
    // Two frames, so what the new size lays out is painted.
    script("await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));");
    EXPECT_TRUE(
        save_snapshot(view, artifact(name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png")));
  }

  // A PDF's page size in millimetres, its page count and its text.
  struct Printed {
    double width = 0;
    double height = 0;
    int pages = 0;
    std::string text;
  };

  // Clicks the control `print_button` selects (it calls window.print()) and prints onto the paper with the
  // margin on every side; the PDF is kept as an artifact under `name`.
  Printed print_by(const std::string& print_button, const char* paper, GtkPageOrientation orientation,
                   const std::string& name, double margin_mm = 0) {
    GtkPageSetup* setup = page_setup_of(paper, orientation, margin_mm);
    const auto pdf = temp.path() / (name + ".pdf");
    // From a timer, so the script that clicks returns before the print runs.
    const std::string failure = print_to_pdf(
        view, pdf, [&] { script("setTimeout(() => document.querySelector(\"" + print_button + "\").click());"); },
        setup);
    g_object_unref(setup);
    EXPECT_EQ(failure, "");
    if (!failure.empty()) return {};
    std::filesystem::create_directories(artifact("").parent_path());
    std::filesystem::copy_file(pdf, artifact(name + ".pdf"), std::filesystem::copy_options::overwrite_existing);
    const PdfPages pages = pdf_pages(pdf);
    EXPECT_GT(pages.count, 0) << command_output("pdfinfo '" + pdf.string() + "'");
    return {pages.width_mm, pages.height_mm, pages.count, command_output("pdftotext -layout '" + pdf.string() + "' -")};
  }

  // The job dialog's WhatsApp share of the first job's card, as the owner sends it from the test's own HOME:
  // the PDF it leaves.
  std::filesystem::path share_job_card() {
    const auto pdf = home / "Documents" / "Orvo PDFs" / "JOB-00001-Job-Card.pdf";
    script("document.getElementById('whatsapp-job').click();");
    wait_for("document.querySelector('.whatsapp-form')");
    script("document.querySelector('.whatsapp-form').requestSubmit();");
    wait_for(
        "!document.querySelector('.whatsapp-form button[type=submit]').disabled && "
        "document.querySelector('#notice')?.textContent.includes('PDF')");
    EXPECT_TRUE(std::filesystem::exists(pdf)) << script("return document.querySelector('#notice')?.textContent;");
    return pdf;
  }

  // The Estimates page opened from the menu, its form ready to be typed into.
  void open_estimates() {
    script("document.querySelector('.nav-item[data-page=add-sale]').click();");
    wait_for("document.querySelector('[data-page=estimates]')");
    script("document.querySelector('[data-page=estimates]').click();");
    wait_for("document.getElementById('estimate-form')");
  }

  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;
  std::filesystem::path home;

 private:
  std::string saved_home;
  std::string saved_path;
};

}  // namespace orvo::testing
