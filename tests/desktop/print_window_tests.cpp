// The Print settings sub-page and a layout-drawn sheet in the real window: a template file chosen through
// WebKit's file chooser is imported and previewed, and the sheet prints through WebKit at its size in
// millimetres.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "page_window.hpp"

namespace orvo::testing {
namespace {

using namespace std::chrono_literals;

constexpr double kPointsPerMm = 72 / 25.4;

// A layout file: an A5 landscape sheet with a text box at x 10, y 30 mm, the business logo and a table.
constexpr const char* kLayoutFile = R"({
  "name": "Counter card",
  "orientation": "landscape", "width": 210, "height": 148,
  "elements": [
    {"type": "text", "x": 10, "y": 30, "w": 60, "h": 8, "fontSize": 12, "content": "Placed at ten and thirty"},
    {"type": "text", "field": "business.logo", "x": 150, "y": 10, "w": 40, "h": 20},
    {"type": "table", "x": 10, "y": 50, "w": 190, "h": 60, "content": "No|Item|Qty|Total"},
    {"type": "text", "x": 56, "y": 141, "w": 45, "h": 5, "content": "Bottomline"}
  ]
}
)";

// A registered shop's page in a window of 800 by 600, whose file chooser picks `chosen_file`.
class PrintWindow : public PageWindow {
 protected:
  void SetUp() override {
    register_shop();
    open_page();
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(choose_file), this);
  }

  static gboolean choose_file(WebKitWebView*, WebKitFileChooserRequest* request, gpointer fixture) {
    const gchar* files[] = {static_cast<PrintWindow*>(fixture)->chosen_file.c_str(), nullptr};
    webkit_file_chooser_request_select_files(request, files);
    return TRUE;
  }

  std::string chosen_file;
};

TEST_F(PrintWindow, APrintTemplateImportsThroughTheFileChooserAndItsPreviewShows) {
  chosen_file = (temp.path() / "counter.orvo-layout.json").string();
  std::ofstream(chosen_file) << kLayoutFile;

  script("document.querySelector('.nav-item[data-page=settings]').click();");
  wait_for("document.querySelector('.settings-page-tab[data-page=settings-print]')");
  script("document.querySelector('.settings-page-tab[data-page=settings-print]').click();");
  wait_for("document.querySelector('#settings-form[data-section=settings-print] #import-template')");

  script(
      "document.getElementById('template-target').value = 'job_a5';"
      "document.getElementById('template-target').dispatchEvent(new Event('change'));"
      "document.getElementById('import-template').click();");
  wait_for("document.getElementById('template-status').textContent.startsWith('Active')");
  EXPECT_EQ(script("return document.getElementById('template-status').textContent;"),
            "Active custom template: Counter card (210 × 148 mm)");
  EXPECT_EQ(script("return document.querySelector('#notice .notice').textContent;"),
            "Counter card imported and activated.");
  EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'custom_print_job_a5'"), kLayoutFile);

  script("document.getElementById('preview-template').click();");
  wait_for("document.querySelector('#view > .template-preview-overlay .custom-print-sheet')");
  // The logo's bracketed key is no file of the page: the request for it fails at once.
  wait_for("document.querySelector('.template-preview-body .custom-print-logo img').complete");
  const Json preview = script(R"(
    const sheet = document.querySelector('.template-preview-body .custom-print-sheet').getBoundingClientRect();
    const box = document.querySelector('.template-preview-body .custom-print-text').getBoundingClientRect();
    const mm = (px) => Math.round((px * 25.4 * 10) / 96) / 10;
    return {
      sheet: [mm(sheet.width), mm(sheet.height)],
      box: [mm(box.left - sheet.left), mm(box.top - sheet.top)],
      logo: document.querySelector('.template-preview-body .custom-print-logo img').naturalWidth,
      font: getComputedStyle(document.querySelector('.template-preview-body .custom-print-text')).fontFamily,
    };
  )");
  EXPECT_EQ(preview["sheet"], Json::array({210, 148})) << preview.dump();
  EXPECT_EQ(preview["box"], Json::array({10, 30})) << preview.dump();
  EXPECT_EQ(preview["logo"], 0);
  spin_for(300ms);
  EXPECT_TRUE(save_snapshot(view, artifact("settings-template-preview-800x600.png")));
  gtk_window_resize(GTK_WINDOW(window), 1440, 900);
  wait_for("window.innerWidth === 1440");
  spin_for(300ms);
  EXPECT_TRUE(save_snapshot(view, artifact("settings-template-preview-1440x900.png")));
}

// The sheet of a layout document in a print preview prints through WebKit onto an A5 landscape page, with
// its boxes where the document puts them.
TEST_F(PrintWindow, ALayoutSheetPrintsThroughWebKitAtItsSizeInMillimetres) {
  ok("save_settings", {{"settings", Json::array({{{"key", "custom_print_job_a5"}, {"value", kLayoutFile}}})}});
  script("document.querySelector('.nav-item[data-page=settings]').click();");
  wait_for("document.querySelector('.settings-page-tab[data-page=settings-print]')");
  script("document.querySelector('.settings-page-tab[data-page=settings-print]').click();");
  wait_for("document.getElementById('preview-template')");
  script(
      "document.getElementById('template-target').value = 'job_a5';"
      "document.getElementById('preview-template').click();");
  wait_for("document.querySelector('.template-preview-body .custom-print-sheet')");
  // The sheet the page drew, in a print preview as a printout shows one, with the page rule of its paper.
  script(R"(
    const overlay = document.createElement('div');
    overlay.className = 'print-preview-overlay';
    const pages = document.createElement('div');
    pages.className = 'workspace-print-pages';
    pages.append(document.querySelector('.template-preview-body .custom-print-sheet').cloneNode(true));
    const rule = document.createElement('style');
    rule.textContent = '@page { size: 210mm 148mm; margin: 0 !important }';
    overlay.append(pages, rule);
    document.body.append(overlay);
  )");
  wait_for("document.querySelector('#view > .print-preview-overlay')");

  GtkPageSetup* setup = page_setup_of(GTK_PAPER_NAME_A5, GTK_PAGE_ORIENTATION_LANDSCAPE);
  const auto pdf = temp.path() / "sheet.pdf";
  const std::string failure = print_to_pdf(
      view, pdf, [&] { script("setTimeout(() => window.print());"); }, setup);
  g_object_unref(setup);
  ASSERT_EQ(failure, "");
  std::filesystem::copy_file(pdf, artifact("layout-sheet-webkit.pdf"),
                             std::filesystem::copy_options::overwrite_existing);

  const PdfPages pages = pdf_pages(pdf);
  EXPECT_NEAR(pages.width_mm, 210, 0.5);
  EXPECT_NEAR(pages.height_mm, 148, 0.5);
  EXPECT_EQ(pages.count, 1);

  const std::string words = command_output("pdftotext -bbox '" + pdf.string() + "' -");
  std::smatch placed;
  ASSERT_TRUE(
      std::regex_search(words, placed, std::regex(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>Placed</word>)re")))
      << words;
  // pdftotext gives a word's box from its font's ascent, a little above the line box.
  EXPECT_NEAR(std::stod(placed[1]) / kPointsPerMm, 10, 0.3);
  EXPECT_NEAR(std::stod(placed[2]) / kPointsPerMm, 30, 0.5);
}

}  // namespace
}  // namespace orvo::testing
