// One job's dialog in the real window: opened from its dashboard row, its status changed, and its job card
// printed through WebKit's print operation to PDF files on the paper of the choice made, A5 landscape (the
// built-in layout document) and A5 portrait (the form); its delivery report on A4. Screenshots and the PDFs
// go to test-artifacts/desktop/.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_window.hpp"

namespace orvo::testing {
namespace {

// A shop without GST holding one laptop taken in, its page open on the dashboard.
class JobDetailWindow : public PageWindow {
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
    open_page();
  }

  std::string text(const std::string& selector) {
    const Json found = script("return document.querySelector(\"" + selector + "\")?.textContent ?? null;");
    return found.is_string() ? found.get<std::string>() : "(none)";
  }

  void screenshots(const std::string& name) {
    snapshot(name, 800, 600);
    snapshot(name, 1440, 900);
  }

  void open_job_from_dashboard() {
    wait_for("document.querySelector('#dashboard-job-list tr.job-row')");
    script("document.querySelector('#dashboard-job-list tr.job-row').click();");
    wait_for("document.querySelector('.job-detail-modal #save-status')");
  }

  Json job;
};

TEST_F(JobDetailWindow, AJobFromTheDashboardChangesStatusAndItsCardPrintsOnItsPaper) {
  open_job_from_dashboard();
  EXPECT_EQ(text(".job-detail-modal h2"), "Dell Inspiron 15 Laptop");
  screenshots("job-detail");

  script(R"(
    document.getElementById('detail-status').value = 'ready';
    document.getElementById('save-status').click();
  )");
  wait_for("!document.querySelector('.modal-backdrop')");
  EXPECT_EQ(text("#notice .notice"), "Job status updated.");
  EXPECT_EQ(ok("get_job_detail", {{"jobId", job["id"]}})["status"], "ready");
  wait_for("document.querySelector('#dashboard-job-list tr.job-row .badge.ready')");

  open_job_from_dashboard();
  EXPECT_EQ(script("return document.getElementById('detail-status').value;"), "ready");
  script("document.getElementById('print-job').click();");
  wait_for("document.querySelector('.print-preview-overlay .workspace-print-pages')");
  screenshots("job-card-preview");

  struct Choice {
    const char* value;
    const char* sheet;
    GtkPageOrientation orientation;
    double width;
    double height;
  };
  for (const Choice& choice :
       std::vector<Choice>{{"a5-landscape", ".custom-print-sheet", GTK_PAGE_ORIENTATION_LANDSCAPE, 210, 148},
                           {"a5-portrait", ".jobcard-a5-model", GTK_PAGE_ORIENTATION_PORTRAIT, 148, 210}}) {
    SCOPED_TRACE(choice.value);
    script(std::string("const paper = document.getElementById('job-card-paper'); paper.value = '") + choice.value +
           "'; paper.dispatchEvent(new Event('change'));");
    wait_for(std::string("document.querySelector('.workspace-print-pages > ") + choice.sheet + "')");
    const Printed card = print_by("#print-preview", GTK_PAPER_NAME_A5, choice.orientation,
                                  std::string("job-card-") + choice.value + "-webkit");
    EXPECT_NEAR(card.width, choice.width, 0.5);
    EXPECT_NEAR(card.height, choice.height, 0.5);
    EXPECT_EQ(card.pages, 1) << card.text;
    for (const std::string& printed :
         {job["jobNumber"].get<std::string>(), std::string("Anita Rao"), std::string("SN-77881"), std::string("READY")})
      EXPECT_NE(card.text.find(printed), std::string::npos) << printed << "\n" << card.text;
    // Only the sheet prints: the dialog behind the preview and the preview's toolbar stay on the screen.
    for (const char* unprinted : {"Update status", "Print layout"})
      EXPECT_EQ(card.text.find(unprinted), std::string::npos) << unprinted << "\n" << card.text;
  }
}

// Terms longer than a page: the report runs on over as many A4 pages as it takes, its signatures last. The
// page setup has the margin of the report's page rule, as WebKit fits the rule's page box into it.
TEST_F(JobDetailWindow, ADeliveryReportWithLongTermsPrintsEveryPageOnA4) {
  std::string terms;
  for (int line = 1; line <= 80; ++line)
    terms += "Term " + std::to_string(line) + ": the device is returned as listed.\n";
  terms += "Last term of the shop.";
  ok("save_settings", {{"settings", Json::array({{{"key", "delivery_report_terms"}, {"value", terms}}})}});
  open_job_from_dashboard();
  script("document.getElementById('print-delivery').click();");
  wait_for("document.querySelector('.print-preview-overlay .delivery-report')");
  const Printed report =
      print_by("#print-preview", GTK_PAPER_NAME_A4, GTK_PAGE_ORIENTATION_PORTRAIT, "delivery-report-a4-webkit", 12);
  EXPECT_NEAR(report.width, 210, 0.5);
  EXPECT_NEAR(report.height, 297, 0.5);
  EXPECT_GE(report.pages, 2) << report.text;
  for (int line = 1; line <= 80; ++line) {
    const std::string printed = "Term " + std::to_string(line) + ":";
    EXPECT_NE(report.text.find(printed), std::string::npos) << printed;
  }
  for (const char* printed : {"DELIVERY REPORT", "Last term of the shop.", "Authorised signature"})
    EXPECT_NE(report.text.find(printed), std::string::npos) << printed << "\n" << report.text;
}

}  // namespace
}  // namespace orvo::testing
