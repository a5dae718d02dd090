// One job's dialog in the real window: opened from its dashboard row, its status changed, and its job card
// printed through WebKit's print operation to PDF files on the paper of the choice made, A5 landscape (the
// built-in layout document) and A5 portrait (the form); its delivery report on A4. Screenshots and the PDFs
// go to test-artifacts/desktop/.

#include <gtest/gtest.h>

#include <cstdio>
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

class JobDetailWindow : public BackendTest {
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
    job = ok("create_job", {{"request",
                             {{"customerName", "Anita Rao"},
                              {"phone", "9876500000"},
                              {"deviceType", "Laptop"},
                              {"brand", "Dell"},
                              {"model", "Inspiron 15"},
                              {"serialNumber", "SN-77881"},
                              {"issueDescription", "Does not power on after a fall"},
                              {"accessories", "Charger"},
                              {"estimatedCostMinor", 149999},
                              {"priority", "high"}}}});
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

  void wait_for(const std::string& condition) {
    ASSERT_TRUE(spin_until([&] { return script("return Boolean(" + condition + ");") == true; }, 30s)) << condition;
  }

  std::string text(const std::string& selector) {
    const Json found = script("return document.querySelector(\"" + selector + "\")?.textContent ?? null;");
    return found.is_string() ? found.get<std::string>() : "(none)";
  }

  std::filesystem::path artifact(const std::string& name) const {
    return std::filesystem::path(ORVO_TEST_ARTIFACTS) / "desktop" / name;
  }

  void screenshots(const std::string& name) {
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1440, 900}}) {
      gtk_window_resize(GTK_WINDOW(window), width, height);
      wait_for("innerWidth === " + std::to_string(width));
      script("await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));");
      EXPECT_TRUE(
          save_snapshot(view, artifact(name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png")));
    }
  }

  void open_job_from_dashboard() {
    wait_for("document.querySelector('#dashboard-job-list tr.job-row')");
    script("document.querySelector('#dashboard-job-list tr.job-row').click();");
    wait_for("document.querySelector('.job-detail-modal #save-status')");
  }

  // The preview's Print button onto the paper, with the margin its page rule asks for; the PDF's pages and
  // its text.
  std::pair<PdfPages, std::string> print_preview(const char* paper, GtkPageOrientation orientation,
                                                 const std::string& name, double margin_mm = 0) {
    GtkPageSetup* setup = page_setup_of(paper, orientation, margin_mm);
    const auto pdf = temp.path() / (name + ".pdf");
    const std::string failure = print_to_pdf(
        view, pdf, [&] { script("setTimeout(() => document.getElementById('print-preview').click());"); }, setup);
    g_object_unref(setup);
    EXPECT_EQ(failure, "");
    if (!failure.empty()) return {};
    std::filesystem::create_directories(artifact("").parent_path());
    std::filesystem::copy_file(pdf, artifact(name + ".pdf"), std::filesystem::copy_options::overwrite_existing);
    return {pdf_pages(pdf), command_output("pdftotext -layout '" + pdf.string() + "' -")};
  }

  Json job;
  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;
};

TEST_F(JobDetailWindow, AJobFromTheDashboardChangesStatusAndItsCardPrintsOnItsPaper) {
  const std::string number = job["jobNumber"].get<std::string>();
  open_job_from_dashboard();
  EXPECT_EQ(text(".job-detail-modal h2"), "Dell Inspiron 15 Laptop");
  screenshots("job-detail");

  script(R"(
    const status = document.getElementById('detail-status');
    status.value = 'ready';
    document.getElementById('save-status').click();
  )");
  wait_for("!document.querySelector('.modal-backdrop')");
  EXPECT_EQ(text("#notice .notice"), "Job status updated.");
  EXPECT_EQ(ok("get_job_detail", {{"jobId", job["id"]}})["status"], "ready");
  wait_for("document.querySelector('#dashboard-job-list tr.job-row .badge.ready')");

  open_job_from_dashboard();
  EXPECT_EQ(script("return document.getElementById('detail-status').value;"), "ready");
  script("document.getElementById('print-job').click();");
  wait_for("document.querySelector('.print-preview-overlay .workspace-print-pages .custom-print-sheet')");
  screenshots("job-card-preview");
  const auto [landscape, landscape_text] =
      print_preview(GTK_PAPER_NAME_A5, GTK_PAGE_ORIENTATION_LANDSCAPE, "job-card-a5-landscape-webkit");
  EXPECT_NEAR(landscape.width_mm, 210, 0.5);
  EXPECT_NEAR(landscape.height_mm, 148, 0.5);
  EXPECT_EQ(landscape.count, 1) << landscape_text;
  EXPECT_NE(landscape_text.find(number), std::string::npos) << landscape_text;
  EXPECT_NE(landscape_text.find("Anita Rao"), std::string::npos) << landscape_text;
  // Only the sheet prints: the dialog behind the preview and the preview's toolbar stay on the screen.
  EXPECT_EQ(landscape_text.find("Update status"), std::string::npos) << landscape_text;
  EXPECT_EQ(landscape_text.find("Print layout"), std::string::npos) << landscape_text;

  script(R"(
    const paper = document.getElementById('job-card-paper');
    paper.value = 'a5-portrait';
    paper.dispatchEvent(new Event('change'));
  )");
  wait_for("document.querySelector('.workspace-print-pages > .jobcard-a5-model')");
  const auto [portrait, portrait_text] =
      print_preview(GTK_PAPER_NAME_A5, GTK_PAGE_ORIENTATION_PORTRAIT, "job-card-a5-portrait-webkit");
  EXPECT_NEAR(portrait.width_mm, 148, 0.5);
  EXPECT_NEAR(portrait.height_mm, 210, 0.5);
  EXPECT_EQ(portrait.count, 1) << portrait_text;
  EXPECT_NE(portrait_text.find(number), std::string::npos) << portrait_text;
  EXPECT_NE(portrait_text.find("SN-77881"), std::string::npos) << portrait_text;
}

// Terms longer than a page: the report runs on over as many A4 pages as it takes, its signatures last.
TEST_F(JobDetailWindow, ADeliveryReportWithLongTermsPrintsEveryPageOnA4) {
  std::string terms;
  for (int line = 1; line <= 80; ++line)
    terms += "Term " + std::to_string(line) + ": the device is returned as listed.\n";
  terms += "Last term of the shop.";
  ok("save_settings", {{"settings", Json::array({{{"key", "delivery_report_terms"}, {"value", terms}}})}});
  open_job_from_dashboard();
  script("document.getElementById('print-delivery').click();");
  wait_for("document.querySelector('.print-preview-overlay .delivery-report')");
  const auto [report, report_text] =
      print_preview(GTK_PAPER_NAME_A4, GTK_PAGE_ORIENTATION_PORTRAIT, "delivery-report-a4-webkit", 12);
  EXPECT_NEAR(report.width_mm, 210, 0.5);
  EXPECT_NEAR(report.height_mm, 297, 0.5);
  EXPECT_GE(report.count, 2) << report_text;
  for (const char* printed :
       {"DELIVERY REPORT", "Term 1:", "Term 80:", "Last term of the shop.", "Authorised signature"})
    EXPECT_NE(report_text.find(printed), std::string::npos) << printed << "\n" << report_text;
}

}  // namespace
}  // namespace orvo::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "job_detail_window_tests: no display; run under xvfb-run\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
