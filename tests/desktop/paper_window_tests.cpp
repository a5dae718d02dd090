// Every sheet on its own paper, in the real window: the job card on each of its papers, the A5 and A4
// invoice, each printed through the window's print hand-off with nothing but the sheet to say the paper,
// to PDF files read as pages and words; and the invoices made into PDFs by Chromium beside them.
// The PDFs and their pages as PNG go to test-artifacts/desktop/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "page_window.hpp"
#include "shell/print_hand_off.hpp"

namespace orvo::testing {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;

// The issue text of a job whose words are long enough to run past a narrow roll.
constexpr const char* kLongIssue =
    "Customer reports intermittent Wi-Fi drop-outs under load; suspected antenna cable; reseat the M.2 card "
    "and check the hinge routing, then run the overnight soak test.";

struct Word {
  int page;
  double x0, y0, x1, y1;  // millimetres from the page's top left corner
  std::string text;
};

struct PdfPrint {
  double width = 0;
  double height = 0;
  int pages = 0;
  std::vector<Word> words;

  std::vector<Word> on_page(int page) const {
    std::vector<Word> found;
    for (const Word& word : words)
      if (word.page == page) found.push_back(word);
    return found;
  }
  // The words as they read: a word split at its hyphen over two lines is one word again.
  std::string text() const {
    std::string joined;
    for (const Word& word : words) joined += (joined.empty() || joined.ends_with("-") ? "" : " ") + word.text;
    return joined;
  }
  bool has(const std::string& text) const {
    for (const Word& word : words)
      if (word.text == text) return true;
    return false;
  }
};

// A PDF's page size, count and every word with its box, as poppler reads them; its pages as PNG beside it.
PdfPrint read_pdf(const std::filesystem::path& pdf, const std::filesystem::path& kept) {
  std::filesystem::create_directories(kept.parent_path());
  std::filesystem::copy_file(pdf, kept, std::filesystem::copy_options::overwrite_existing);
  command_output("pdftoppm -r 60 -png '" + kept.string() + "' '" + kept.parent_path().string() + "/" +
                 kept.stem().string() + "'");
  const PdfPages pages = pdf_pages(pdf);
  PdfPrint print{pages.width_mm, pages.height_mm, pages.count, {}};
  const std::string boxes = command_output("pdftotext -bbox '" + pdf.string() + "' -");
  const std::regex item(
      R"re(<page |<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</word>)re");
  int page = 0;
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), item), end; it != end; ++it) {
    const std::smatch& match = *it;
    if (!match[1].matched) {
      ++page;
      continue;
    }
    print.words.push_back({page, std::stod(match[1]) / kPointsPerMm, std::stod(match[2]) / kPointsPerMm,
                           std::stod(match[3]) / kPointsPerMm, std::stod(match[4]) / kPointsPerMm, match[5]});
  }
  return print;
}

// A word box of Liberation Sans is its ascent and descent: 1.117 of the type size.
double type_size_px(const Word& word) { return (word.y1 - word.y0) / 1.117 / 25.4 * 96; }

// The page's words, split as the sheet prints them, each of a text.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class PaperWindow : public PageWindow {
 protected:
  void SetUp() override {
    share_from_own_home();

    register_shop();
    open_page();
    // The window's hand-off, carried out onto a file instead of through the dialog: the paper is the
    // hand-off's, from the sheet.
    shell::install_print_hand_off(view, [this](WebKitPrintOperation* operation) -> GtkWidget* {
      GtkPrintSettings* settings = gtk_print_settings_new();
      gtk_print_settings_set_printer(settings, "Print to File");
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, ("file://" + target.string()).c_str());
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
      webkit_print_operation_set_print_settings(operation, settings);
      g_object_unref(settings);
      g_signal_connect(operation, "finished",
                       G_CALLBACK(+[](WebKitPrintOperation*, gpointer done) { *static_cast<bool*>(done) = true; }),
                       &printed);
      webkit_print_operation_print(operation);
      return nullptr;
    });
    // The hand-off's script comes with the next page loaded, as in the program, which installs it first.
    ASSERT_TRUE(load_uri(view, shell::kStartUri));
    wait_for("document.getElementById('view') !== null");
  }

  // Clicks the Print button `button` and reads the PDF the window printed, kept as `<name>.pdf`.
  PdfPrint print(const std::string& button, const std::string& name) {
    target = temp.path() / (name + ".pdf");
    printed = false;
    script("setTimeout(() => document.querySelector(\"" + button + "\").click());");
    EXPECT_TRUE(spin_until([&] { return printed; })) << name;
    return read_pdf(target, artifact(name + ".pdf"));
  }

  std::filesystem::path target;
  bool printed = false;
};

// What the page announces becomes the print operation's page setup: the named papers by name and
// orientation, a roll as a paper of its size, the margins as given; nothing a printer could not take.
TEST(SheetPaper, ThePageSetupIsTheSheetsPaperAndOnlyAPaperIsTaken) {
  struct Case {
    const char* announced;
    const char* paper_name;  // nullptr: a paper of its own
    GtkPageOrientation orientation;
    double width, height, top, left;
  };
  for (const Case& sheet : {Case{R"({"width":210,"height":148,"margins":[0,0,0,0]})", GTK_PAPER_NAME_A5,
                                 GTK_PAGE_ORIENTATION_LANDSCAPE, 210, 148, 0, 0},
                            Case{R"({"width":148.2,"height":209.6,"margins":[10,10,10,10]})", GTK_PAPER_NAME_A5,
                                 GTK_PAGE_ORIENTATION_PORTRAIT, 148, 210, 10, 10},
                            Case{R"({"width":210,"height":297,"margins":[12,0,12,0]})", GTK_PAPER_NAME_A4,
                                 GTK_PAGE_ORIENTATION_PORTRAIT, 210, 297, 12, 0},
                            Case{R"({"width":58,"height":200,"margins":[3,3,3,3]})", nullptr,
                                 GTK_PAGE_ORIENTATION_PORTRAIT, 58, 200, 3, 3}}) {
    SCOPED_TRACE(sheet.announced);
    const auto paper = shell::parse_sheet_paper(sheet.announced);
    ASSERT_TRUE(paper);
    GtkPageSetup* setup = shell::sheet_page_setup(*paper);
    GtkPaperSize* size = gtk_page_setup_get_paper_size(setup);
    if (sheet.paper_name)
      EXPECT_STREQ(gtk_paper_size_get_name(size), sheet.paper_name);
    else
      EXPECT_TRUE(gtk_paper_size_is_custom(size));
    EXPECT_EQ(gtk_page_setup_get_orientation(setup), sheet.orientation);
    EXPECT_NEAR(gtk_page_setup_get_paper_width(setup, GTK_UNIT_MM), sheet.width, 0.5);
    EXPECT_NEAR(gtk_page_setup_get_paper_height(setup, GTK_UNIT_MM), sheet.height, 0.5);
    EXPECT_NEAR(gtk_page_setup_get_top_margin(setup, GTK_UNIT_MM), sheet.top, 0.01);
    EXPECT_NEAR(gtk_page_setup_get_left_margin(setup, GTK_UNIT_MM), sheet.left, 0.01);
    g_object_unref(setup);
  }
  for (const char* refused :
       {"null", "{}", R"({"width":210,"height":148})", R"({"width":"210","height":148,"margins":[0,0,0,0]})",
        R"({"width":5,"height":148,"margins":[0,0,0,0]})", R"({"width":210,"height":99999,"margins":[0,0,0,0]})",
        R"({"width":210,"height":148,"margins":[0,0,-1,0]})", R"({"width":210,"height":148,"margins":[80,0,80,0]})",
        R"({"width":210,"height":148,"margins":[0,0,0]})", "not json"})
    EXPECT_FALSE(shell::parse_sheet_paper(refused)) << refused;
}

// The job card's preview of a job with a long issue text, opened from its detail dialog.
class JobCardPaperWindow : public PaperWindow {
 protected:
  void SetUp() override {
    PaperWindow::SetUp();
    ok("create_job", {{"request",
                       {{"customerName", "Anita Rao"},
                        {"phone", "9876500000"},
                        {"deviceType", "Laptop"},
                        {"brand", "Dell"},
                        {"model", "Inspiron 15"},
                        {"issueDescription", kLongIssue},
                        {"priority", "high"}}}});
    script("location.reload();");
    wait_for("document.querySelector('#dashboard-job-list tr.job-row')");
    script("document.querySelector('#dashboard-job-list tr.job-row').click();");
    wait_for("document.getElementById('print-job')");
    script("document.getElementById('print-job').click();");
    wait_for("document.querySelector('.print-preview-overlay .workspace-print-pages')");
  }

  void choose(const std::string& choice) {
    script("const paper = document.getElementById('job-card-paper'); paper.value = '" + choice +
           "'; paper.dispatchEvent(new Event('change'));");
  }
};

// The card's last line ends a roll's page: below it only the page's 3 mm margin, the sheet's 8 px padding
// and the line's half leading, a little over 5 mm in all.
void expect_cut_at_the_card(const PdfPrint& card) {
  double bottom = 0;
  for (const Word& word : card.words) bottom = std::max(bottom, word.y1);
  EXPECT_GE(card.height - bottom, 3) << card.height;
  EXPECT_LE(card.height - bottom, 7) << card.height;
}

// The job card on each paper of its preview, one after the other.
TEST_F(JobCardPaperWindow, TheJobCardPrintsOnThePaperOfEachChoiceWithTheRollsAtTheirOwnWidthTypeAndLength) {
  struct Paper {
    const char* choice;
    double width, height;  // a height of 0: a roll, as long as the card
    double margin;         // of the page rule, where the sheet does not carry its own
    double type_px;        // the type of the issue text
  };
  for (const Paper& paper : {Paper{"a5-landscape", 210, 148, 0, 0}, Paper{"a5-portrait", 148, 210, 0, 0},
                             Paper{"thermal-58", 58, 0, 3, 9}, Paper{"thermal-80", 80, 0, 3, 11}}) {
    SCOPED_TRACE(paper.choice);
    choose(paper.choice);
    const PdfPrint card = print("#print-preview", std::string("paper-job-card-") + paper.choice);
    EXPECT_NEAR(card.width, paper.width, 1);
    EXPECT_EQ(card.pages, 1);
    EXPECT_TRUE(card.has("JOB-00001")) << paper.choice;
    if (paper.height > 0) {
      EXPECT_NEAR(card.height, paper.height, 1);
    }
    if (paper.type_px == 0) continue;
    expect_cut_at_the_card(card);
    // The roll keeps every word of the issue, at its own type size, inside the printable width.
    const std::string printed = card.text();
    for (const std::string& word : words_of(kLongIssue))
      EXPECT_NE(printed.find(word), std::string::npos) << word << "\n" << printed;
    for (const Word& word : card.words) {
      EXPECT_LE(word.x1, paper.width - paper.margin + 0.3) << word.text;
      EXPECT_GE(word.x0, paper.margin - 0.3) << word.text;
      if (word.text == "intermittent" || word.text == "overnight") {
        EXPECT_NEAR(type_size_px(word), paper.type_px, paper.type_px * 0.05) << word.text;
      }
    }
  }
}

class InvoicePaperWindow : public PaperWindow {
 protected:
  // An invoice of `rows` lines named Row-01 onwards, each as long and as dear as a shop's (a device name that
  // wraps, an 8-digit HSN, over a lakh), on a job of a customer with a long address; answers its number.
  static constexpr std::int64_t kRowMinor = 14567910;  // Rs 1,45,679.10

  std::string invoice_of(int rows) {
    const Json job = ok("create_job", {{"request",
                                        {{"customerName", "Anita Rao"},
                                         {"phone", "9876500000"},
                                         {"address", "Flat 12, Sai Krupa Apartments, MG Road, Kochi 682016"},
                                         {"deviceType", "Laptop"},
                                         {"issueDescription", "Service"},
                                         {"priority", "normal"}}}});
    Json lines = Json::array();
    for (int row = 1; row <= rows; ++row) {
      const std::string name = (row < 10 ? "Row-0" : "Row-") + std::to_string(row) +
                               " Samsung Galaxy S24 Ultra 5G 256 GB Titanium Grey display assembly";
      lines.push_back({{"item", name},
                       {"hsn", "85177090"},
                       {"qty", 1},
                       {"rateMinor", kRowMinor},
                       {"gstMinor", 0},
                       {"totalMinor", kRowMinor}});
    }
    const Json invoice = ok("create_invoice", {{"request",
                                                {{"jobId", job["id"]},
                                                 {"documentType", "invoice"},
                                                 {"description", lines.dump()},
                                                 {"subtotalMinor", kRowMinor * rows},
                                                 {"discountMinor", 0},
                                                 {"roundOffMinor", 0},
                                                 {"taxRateBasisPoints", 0},
                                                 {"paymentStatus", "unpaid"}}}});
    return invoice["invoiceNumber"].get<std::string>();
  }

  // The Invoices page, with the dialog of the invoice `number` open on `paper` ("a5-landscape", "a4-portrait").
  void open_invoice(const std::string& number, const std::string& paper) {
    script("document.querySelector('.nav-item[data-page=add-sale]').click();");
    wait_for("document.querySelector('[data-page=billing]')");
    script("document.querySelector('[data-page=billing]').click();");
    wait_for("[...document.querySelectorAll('.invoice-row')].some((row) => row.textContent.includes('" + number +
             "'))");
    script("[...document.querySelectorAll('.invoice-row')].find((row) => row.textContent.includes('" + number +
           "')).click();");
    wait_for("document.getElementById('invoice-model-layout')");
    script("const chooser = document.getElementById('invoice-model-layout'); chooser.value = '" + paper +
           "'; chooser.dispatchEvent(new Event('change'));");
  }

  // The dialog's sheet made into a PDF by Chromium through its WhatsApp button, kept as `<name>.pdf`.
  PdfPrint share(const std::string& number, const std::string& name) {
    const auto pdf = home / "Documents" / "Orvo PDFs" / (number + "-Invoice.pdf");
    std::filesystem::remove(pdf);
    script("document.getElementById('invoice-whatsapp').click();");
    wait_for("document.getElementById('invoice-whatsapp').textContent === 'WhatsApp'");
    EXPECT_TRUE(std::filesystem::exists(pdf)) << script("return document.querySelector('#notice')?.textContent;");
    return read_pdf(pdf, artifact(name + ".pdf"));
  }
};

// Where each text of one sheet starts, found once in both prints: within a millimetre of each other. (Along
// a line the engines' glyph advances part by a little per letter, which small type adds up.)
void expect_same_places(const PdfPrint& webkit, const PdfPrint& chromium) {
  const auto once = [](const PdfPrint& print, const std::string& text) {
    return std::count_if(print.words.begin(), print.words.end(), [&](const Word& word) { return word.text == text; }) ==
           1;
  };
  int compared = 0;
  for (std::size_t index = 0; index < webkit.words.size(); ++index) {
    const Word& word = webkit.words[index];
    const bool starts_line = index == 0 || std::abs(webkit.words[index - 1].y0 - word.y0) > 0.5;
    if (!starts_line || !once(webkit, word.text) || !once(chromium, word.text)) continue;
    const auto twin = std::find_if(chromium.words.begin(), chromium.words.end(),
                                   [&](const Word& other) { return other.text == word.text; });
    ++compared;
    EXPECT_NEAR(word.x0, twin->x0, 1) << word.text;
    EXPECT_NEAR(word.y0, twin->y0, 1) << word.text;
  }
  EXPECT_GT(compared, 8);
}

// The A5 landscape card printed by the window and made into the customer's PDF by Chromium through the
// job's WhatsApp dialog: the same page, its texts in the same places.
TEST_F(JobCardPaperWindow, TheA5LandscapeJobCardPrintsAsChromiumMakesItsPdf) {
  choose("a5-landscape");
  const PdfPrint card = print("#print-preview", "paper-job-card-a5-landscape-webkit");
  script("document.getElementById('close-print').click();");
  const auto pdf = share_job_card();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const PdfPrint shared = read_pdf(pdf, artifact("paper-job-card-a5-landscape-chromium.pdf"));
  EXPECT_NEAR(card.width, 210, 1);
  EXPECT_NEAR(card.height, 148, 1);
  EXPECT_NEAR(shared.width, card.width, 1);
  EXPECT_NEAR(shared.height, card.height, 1);
  EXPECT_EQ(card.pages, 1);
  EXPECT_EQ(shared.pages, card.pages);
  expect_same_places(card, shared);
}

// The row names of each page, the first and the last, in order.
std::vector<std::pair<std::string, std::string>> page_rows(const PdfPrint& print) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int page = 1; page <= print.pages; ++page) {
    std::vector<std::string> names;
    for (const Word& word : print.on_page(page))
      if (word.text.starts_with("Row-")) names.push_back(word.text);
    rows.emplace_back(names.empty() ? "" : names.front(), names.empty() ? "" : names.back());
  }
  return rows;
}

TEST_F(InvoicePaperWindow, TheA5InvoicePrintsOnItsPaperAsChromiumMakesItsPdf) {
  const std::string number = invoice_of(3);
  open_invoice(number, "a5-landscape");
  const PdfPrint a5 = print("#print", "paper-invoice-a5-webkit");
  EXPECT_NEAR(a5.width, 210, 1);
  EXPECT_NEAR(a5.height, 148, 1);
  EXPECT_EQ(a5.pages, 1);
  EXPECT_TRUE(a5.has(number));
  const PdfPrint a5_pdf = share(number, "paper-invoice-a5-chromium");
  EXPECT_NEAR(a5_pdf.width, a5.width, 1);
  EXPECT_NEAR(a5_pdf.height, a5.height, 1);
  EXPECT_EQ(a5_pdf.pages, a5.pages);
  expect_same_places(a5, a5_pdf);
}

// Every page of a flowing print keeps a margin printers can print in: its first text at least 8 mm below
// the top edge, its last above the sheet's 12 mm at the bottom.
void expect_printable_margins(const PdfPrint& print, const std::string& name) {
  for (int page = 1; page <= print.pages; ++page) {
    const std::vector<Word> words = print.on_page(page);
    ASSERT_FALSE(words.empty()) << name << " page " << page;
    const auto top = std::min_element(words.begin(), words.end(), [](auto& a, auto& b) { return a.y0 < b.y0; });
    const auto low = std::max_element(words.begin(), words.end(), [](auto& a, auto& b) { return a.y1 < b.y1; });
    EXPECT_GE(top->y0, 8) << name << " page " << page << ": " << top->text;
    EXPECT_LE(low->y1, print.height - 12) << name << " page " << page << ": " << low->text;
  }
}

// How many times `text` prints on each page.
std::vector<int> per_page(const PdfPrint& print, const std::string& text) {
  std::vector<int> counts;
  for (int page = 1; page <= print.pages; ++page) {
    const std::vector<Word> words = print.on_page(page);
    counts.push_back(static_cast<int>(
        std::count_if(words.begin(), words.end(), [&](const Word& word) { return word.text == text; })));
  }
  return counts;
}

// A flowing A4 invoice of 25 and of 45 rows, in the window and in the PDF: the same pages, each starting
// and ending with the same row under the table's header row, every row printed once and each page inside
// its margins.
TEST_F(InvoicePaperWindow, ALongA4InvoicePrintsTheSamePagesAsItsPdfInsideItsMargins) {
  for (const int rows : {25, 45}) {
    const std::string number = invoice_of(rows);
    open_invoice(number, "a4-portrait");
    const std::string name = "paper-invoice-a4-" + std::to_string(rows);
    const PdfPrint a4 = print("#print", name + "-webkit");
    EXPECT_NEAR(a4.width, 210, 1);
    EXPECT_NEAR(a4.height, 297, 1);
    EXPECT_GE(a4.pages, 2);
    const PdfPrint a4_pdf = share(number, name + "-chromium");
    EXPECT_NEAR(a4_pdf.width, 210, 1);
    EXPECT_NEAR(a4_pdf.height, 297, 1);
    EXPECT_EQ(a4_pdf.pages, a4.pages) << name;
    EXPECT_EQ(page_rows(a4_pdf), page_rows(a4)) << name;
    for (const PdfPrint* printed : {&a4, &a4_pdf}) {
      // The header row's "Description" heads every page with rows (the totals may stand on a page of their
      // own); the grand total closes the last page.
      std::vector<int> headed;
      for (const auto& [first, last] : page_rows(*printed)) headed.push_back(first.empty() ? 0 : 1);
      EXPECT_EQ(per_page(*printed, "Description"), headed) << name;
      std::vector<int> closing(printed->pages, 0);
      closing.back() = 1;
      EXPECT_EQ(per_page(*printed, "Grand"), closing) << name;
      for (int row = 1; row <= rows; ++row) {
        const std::string row_name = (row < 10 ? "Row-0" : "Row-") + std::to_string(row);
        EXPECT_EQ(std::count_if(printed->words.begin(), printed->words.end(),
                                [&](const Word& word) { return word.text == row_name; }),
                  1)
            << name << " " << row_name;
      }
    }
    expect_printable_margins(a4, name + " webkit");
    expect_printable_margins(a4_pdf, name + " chromium");
  }
}

}  // namespace
}  // namespace orvo::testing
