// The fixed sheets whole in the real window, printed through WebKit and shared through Chromium, for a shop
// whose texts run long: the A5 tax invoice 4 mm below its place on screen on one page, adding up and
// carrying what a tax invoice must; the A4 estimate on one page; the job card's WhatsApp PDF holding the
// words of the printed card, none over another. The PDFs and their pages as PNG go to test-artifacts/desktop/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "page_window.hpp"
#include "pdf_words.hpp"

namespace orvo::testing {
namespace {

const std::string kShopName = "Sri Venkateswara Mobile, Laptop and Tablet Service Centre 24";
const std::string kShopAddress =
    "Shop No. 14, Ground Floor, Sri Lakshmi Complex, Opp. Govt. Hospital, Near Gandhi Nagar Bus Stop, Nehru Road, "
    "Tiruchirappalli, Tamil Nadu 620017, India";
const std::string kCustomerAddress = "Flat 12B, Sai Krupa Apartments, Anna Nagar West, Tiruchirappalli 620018";

// Every word of a PDF with its box, as poppler reads them, and its pages as PNG beside its copy.
std::vector<Word> words_of_pdf(const std::filesystem::path& pdf, const std::filesystem::path& kept) {
  std::filesystem::create_directories(kept.parent_path());
  if (pdf != kept) std::filesystem::copy_file(pdf, kept, std::filesystem::copy_options::overwrite_existing);
  command_output("pdftoppm -r 60 -png '" + kept.string() + "' '" + (kept.parent_path() / kept.stem()).string() + "'");
  return pdf_words(pdf);
}

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool has_word(const std::vector<Word>& words, const std::string& text) {
  return std::any_of(words.begin(), words.end(), [&](const Word& word) { return word.text == text; });
}

// The words of a print in the order of their texts.
std::vector<std::string> sorted_texts(const std::vector<Word>& words) {
  std::vector<std::string> texts;
  for (const Word& word : words) texts.push_back(word.text);
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Two words drawn over each other: their boxes share more than a sliver (a line's boxes touch, lines of
// small type may graze).
void expect_none_over_another(const std::vector<Word>& words, const std::string& name) {
  constexpr double sliver = 0.3;
  for (std::size_t one = 0; one < words.size(); ++one)
    for (std::size_t other = one + 1; other < words.size(); ++other) {
      const Word& a = words[one];
      const Word& b = words[other];
      const bool over = a.x0 < b.x1 - sliver && b.x0 < a.x1 - sliver && a.y0 < b.y1 - sliver && b.y0 < a.y1 - sliver;
      EXPECT_FALSE(over) << name << ": \"" << a.text << "\" over \"" << b.text << "\"";
    }
}

class WholeSheetsWindow : public PageWindow {
 protected:
  void SetUp() override {
    share_from_own_home();

    ok("register_owner", {{"request",
                           {{"ownerName", "Ravi"},
                            {"firmName", "Sri Venkateswara Mobile"},
                            {"address", "Nehru Road"},
                            {"phone", "9447000000"},
                            {"username", "owner"},
                            {"password", ""},
                            {"gstEnabled", true},
                            {"gstin", "33ABCDE1234F1Z5"},
                            {"businessState", "Tamil Nadu"}}}});
    Json settings = Json::array();
    for (const auto& [key, value] :
         std::map<std::string, std::string>{{"business_name", kShopName},
                                            {"business_address", kShopAddress},
                                            {"business_phone", "9447000000, 0431 2560000"},
                                            {"business_email", "service@srivenkateswaramobile.example.in"},
                                            {"invoice_terms", "Goods once sold are taken back only under warranty."}})
      settings.push_back({{"key", key}, {"value", value}});
    ok("save_settings", {{"settings", settings}});
    open_page();
  }

  // Prints what `button` prints onto the paper and reads its words, the PDF kept as `<name>.pdf`: one page
  // of the paper's size (millimetres), its text in `text`.
  std::vector<Word> print_one_page(const std::string& button, const char* paper, GtkPageOrientation orientation,
                                   const std::string& name, std::pair<double, double> size, std::string& text) {
    const Printed printed = print_by(button, paper, orientation, name);
    EXPECT_NEAR(printed.width, size.first, 1) << name;
    EXPECT_NEAR(printed.height, size.second, 1) << name;
    EXPECT_EQ(printed.pages, 1) << name << "\n" << printed.text;
    text = printed.text;
    return words_of_pdf(artifact(name + ".pdf"), artifact(name + ".pdf"));
  }

  void choose_estimate_paper(const std::string& paper, const std::string& sheet) {
    script("const chooser = document.getElementById('estimate-layout'); chooser.value = '" + paper +
           "'; chooser.dispatchEvent(new Event('change'));");
    wait_for("document.querySelector('#estimate-preview " + sheet + "')");
  }

  // The top of the first line of each of the texts the selectors name, in millimetres from the sheet's top.
  Json tops_on_screen(const std::vector<std::string>& selectors) {
    Json list = selectors;
    return script(
        "const sheet = document.querySelector('.saved-invoice-model').getBoundingClientRect();"
        "return " +
        list.dump() + R"(.map((css) => {
        const range = document.createRange();
        range.selectNodeContents(document.querySelector(css));
        return ((range.getClientRects()[0].top - sheet.top) * 25.4) / 96;
      });)");
  }
};

TEST_F(WholeSheetsWindow, TheA5TaxInvoicePrintsFourMillimetresLowOnOnePageAddingUpWithWhatItMustCarry) {
  const Json job = ok("create_job", {{"request",
                                      {{"customerName", "Anantha Padmanabhan"},
                                       {"phone", "9876500000"},
                                       {"address", kCustomerAddress},
                                       {"deviceType", "Mobile"},
                                       {"issueDescription", "Display"},
                                       {"priority", "normal"}}}});
  // Two rows at 18 % and 5 %, their taxable amounts the subtotal; the round-off takes the total to a rupee.
  const Json rows = Json::array({{{"item", "Samsung Galaxy S24 Ultra display assembly"},
                                  {"hsn", "85177090"},
                                  {"qty", 1},
                                  {"rateMinor", 12711864},
                                  {"gstMinor", 2288136},
                                  {"totalMinor", 15000000}},
                                 {{"item", "Tempered glass"},
                                  {"hsn", "70071900"},
                                  {"qty", 1},
                                  {"rateMinor", 47571},
                                  {"gstMinor", 2378},
                                  {"totalMinor", 49949}}});
  const Json invoice = ok("create_invoice", {{"request",
                                              {{"jobId", job["id"]},
                                               {"documentType", "tax_invoice"},
                                               {"description", rows.dump()},
                                               {"subtotalMinor", 12759435},
                                               {"discountMinor", 0},
                                               {"roundOffMinor", -49},
                                               {"taxRateBasisPoints", 1800},
                                               {"paymentStatus", "unpaid"}}}});
  const std::string number = invoice["invoiceNumber"].get<std::string>();
  script("document.querySelector('.nav-item[data-page=add-sale]').click();");
  wait_for("document.querySelector('[data-page=billing]')");
  script("document.querySelector('[data-page=billing]').click();");
  wait_for("document.querySelector('.invoice-row')");
  script("document.querySelector('.invoice-row').click();");
  wait_for("document.querySelector('.saved-invoice-model')");
  snapshot("whole-invoice-a5", 1366, 768);
  snapshot("whole-invoice-a5", 800, 600);

  const std::vector<std::string> placed = {".saved-invoice-number", ".saved-customer-name",
                                           ".saved-label-amount-payable", ".saved-label-signatory"};
  const Json screen = tops_on_screen(placed);
  const Json figures = script(R"(return ['total', 'tax_total', 'round_off', 'amount_payable'].map(
      (field) => document.querySelector('.saved-invoice-' + field).textContent);)");

  std::string text;
  const std::vector<Word> words = print_one_page("#print", GTK_PAPER_NAME_A5, GTK_PAGE_ORIENTATION_LANDSCAPE,
                                                 "whole-invoice-a5-webkit", {210, 148}, text);

  // Each text's first word, printed 4 mm below where the sheet on screen has it.
  const std::vector<std::string> first_words = {number, "Anantha", "Amount", "Authorised"};
  for (std::size_t index = 0; index < placed.size(); ++index) {
    const auto word =
        std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == first_words[index]; });
    ASSERT_NE(word, words.end()) << first_words[index] << "\n" << text;
    EXPECT_NEAR(word->y0 - screen[index].get<double>(), 4, 0.5) << first_words[index];
  }

  // The printed figures are the record's, and Taxable + Tax + Round Off is the Amount Payable.
  const auto paise = [](std::string money) {
    std::erase_if(money, [](char c) { return !(std::isdigit(static_cast<unsigned char>(c)) || c == '-'); });
    return std::stoll(money);
  };
  const std::int64_t record[] = {
      invoice["subtotalMinor"].get<std::int64_t>() - invoice["discountMinor"].get<std::int64_t>(), invoice["taxMinor"],
      invoice["roundOffMinor"], invoice["totalMinor"]};
  for (std::size_t index = 0; index < 4; ++index) EXPECT_EQ(paise(figures[index]), record[index]) << figures[index];
  EXPECT_EQ(paise(figures[0]) + paise(figures[1]) + paise(figures[2]), paise(figures[3]));
  EXPECT_EQ(record[2], -49);
  for (const Json& figure : figures) EXPECT_TRUE(has_word(words, figure.get<std::string>())) << figure;
  for (const char* carried : {"Round", "18.00%", "5.00%", "Signatory", "620018", "Nagar"})
    EXPECT_TRUE(has_word(words, carried)) << carried << "\n" << text;
  for (const std::string& word : split_words(kShopAddress)) EXPECT_TRUE(has_word(words, word)) << word;
  expect_none_over_another(words, "A5 invoice");

  // Shared, the sheet holds the same words: the address whole, none over another.
  const auto pdf = home / "Documents" / "Orvo PDFs" / (number + "-Invoice.pdf");
  script("document.getElementById('invoice-whatsapp').click();");
  wait_for("document.getElementById('invoice-whatsapp').textContent === 'WhatsApp'");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << script("return document.querySelector('#notice')?.textContent;");
  const std::vector<Word> shared = words_of_pdf(pdf, artifact("whole-invoice-a5-chromium.pdf"));
  EXPECT_EQ(sorted_texts(shared), sorted_texts(words));
  expect_none_over_another(shared, "shared A5 invoice");
}

TEST_F(WholeSheetsWindow, TheA4EstimatePrintsOnOnePage) {
  // Written on the Estimates page; its dialog opens on the save.
  open_estimates();
  script(R"(
    const form = document.getElementById('estimate-form');
    const type = (input, value) => { input.value = value; input.dispatchEvent(new Event('input', { bubbles: true })); };
    type(form.customerName, 'Anita Rao');
    type(form.phone, '9876500000');
    const row = document.querySelector('#estimate-item-rows .estimate-item-row');
    type(row.querySelector("[data-estimate='item']"), 'Battery');
    type(row.querySelector("[data-estimate='rate']"), '1500');
    form.querySelector("button[type='submit']").click();
  )");
  wait_for("document.getElementById('estimate-layout')");
  choose_estimate_paper("a4", ".custom-print-sheet");
  std::string text;
  const std::vector<Word> words = print_one_page("#print", GTK_PAPER_NAME_A4, GTK_PAGE_ORIENTATION_PORTRAIT,
                                                 "whole-estimate-a4-webkit", {210, 297}, text);
  for (const char* carried : {"Battery", "Anita", "₹1,500.00"}) EXPECT_TRUE(has_word(words, carried)) << carried;
  expect_none_over_another(words, "A4 estimate");

  choose_estimate_paper("a5", ".saved-invoice-model");
  print_one_page("#print", GTK_PAPER_NAME_A5, GTK_PAGE_ORIENTATION_LANDSCAPE, "whole-estimate-a5-webkit", {210, 148},
                 text);
}

// The A5 landscape card of a job whose shop name wraps and whose device runs to 46 characters, printed by
// the window and shared through the job's WhatsApp dialog: every word of both in the PDF, the same words
// as the printed card, none over another.
TEST_F(WholeSheetsWindow, TheJobCardsWhatsAppPdfHoldsTheWordsOfThePrintedCard) {
  const std::string device = "Samsung Galaxy S24+ Ultra 5G Enterprise Mobile";
  ASSERT_EQ(device.size(), 46u);
  ok("create_job", {{"request",
                     {{"customerName", "Anita Rao"},
                      {"phone", "9876500000"},
                      {"brand", "Samsung"},
                      {"model", "Galaxy S24+ Ultra 5G Enterprise"},
                      {"deviceType", "Mobile"},
                      {"issueDescription", "Display flickers after a fall"},
                      {"priority", "normal"}}}});
  script("location.reload();");
  wait_for("document.querySelector('#dashboard-job-list tr.job-row')");
  script("document.querySelector('#dashboard-job-list tr.job-row').click();");
  wait_for("document.getElementById('print-job')");
  script("document.getElementById('print-job').click();");
  wait_for("document.querySelector('.workspace-print-pages > .custom-print-sheet')");
  snapshot("whole-job-card-a5-landscape", 1366, 768);
  std::string text;
  const std::vector<Word> card = print_one_page("#print-preview", GTK_PAPER_NAME_A5, GTK_PAGE_ORIENTATION_LANDSCAPE,
                                                "whole-job-card-a5-landscape-webkit", {210, 148}, text);
  script("document.getElementById('close-print').click();");

  const auto pdf = share_job_card();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::vector<Word> shared = words_of_pdf(pdf, artifact("whole-job-card-a5-landscape-chromium.pdf"));

  for (const std::string& word : split_words(kShopName + " " + kShopAddress + " " + device)) {
    EXPECT_TRUE(has_word(shared, word)) << "shared: " << word;
    EXPECT_TRUE(has_word(card, word)) << "printed: " << word;
  }
  EXPECT_EQ(sorted_texts(shared), sorted_texts(card));
  expect_none_over_another(shared, "shared job card");
  expect_none_over_another(card, "printed job card");
}

}  // namespace
}  // namespace orvo::testing
