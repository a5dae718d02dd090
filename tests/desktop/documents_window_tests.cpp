// The invoice and estimate documents in the real window: an estimate is written on the Estimates page,
// converted in its dialog, and the invoice that opens prints through WebKit's print operation to a PDF on
// the paper of the form chosen, A5 landscape and then A4 portrait. Screenshots and the PDFs go to
// test-artifacts/desktop/.

#include <gtest/gtest.h>

#include <string>

#include "page_window.hpp"

namespace orvo::testing {
namespace {

// A GST shop with its page open. The test drives the page by script and checks what was saved by
// asking the back end directly.
class DocumentsWindow : public PageWindow {
 protected:
  // The shop has GST on, with its number and state, because the test goes on to expect a GST tax
  // invoice.
  void SetUp() override {
    ok("register_owner", {{"request",
                           {{"ownerName", "Ravi"},
                            {"firmName", "Sai Mobile Care"},
                            {"address", "MG Road, Kochi"},
                            {"phone", "9876543210"},
                            {"username", "owner"},
                            {"password", ""},
                            {"gstEnabled", true},
                            {"gstin", "32ABCDE1234F1Z5"},
                            {"businessState", "Kerala"}}}});
    // Opened last, so the page starts on a shop that is already registered.
    open_page();
  }

  // Prints the dialog's sheet by its Print button onto the paper, without margins.
  Printed print(const char* paper, GtkPageOrientation orientation, const std::string& name) {
    return print_by("#print", paper, orientation, name);
  }
};

TEST_F(DocumentsWindow, AnEstimateBecomesAnInvoiceThatPrintsOnItsChosenPaper) {
  open_estimates();
  // Setting a value from script fires no event, so each field gets its own input event, which
  // bubbles to reach listeners further up the form. The form must already show two item rows, or
  // the script throws.
  script(R"(
    const form = document.getElementById('estimate-form');
    const type = (input, value) => { input.value = value; input.dispatchEvent(new Event('input', { bubbles: true })); };
    type(form.customerName, 'Anita Rao');
    type(form.phone, '9876500000');
    const rows = document.querySelectorAll('#estimate-item-rows .estimate-item-row');
    [['Battery', '1.5', '99.99'], ['Screen guard', '2', '250']].forEach(([item, qty, rate], index) => {
      type(rows[index].querySelector("[data-estimate='item']"), item);
      type(rows[index].querySelector("[data-estimate='qty']"), qty);
      type(rows[index].querySelector("[data-estimate='rate']"), rate);
    });
    document.getElementById('estimate-gst-enabled').click();
  )");
  // 1.5 x 99.99 is 149.985, rounded up to 149.99; with 2 x 250 that makes 649.99. GST adds nothing
  // on top of this total.
  EXPECT_EQ(script("return document.getElementById('estimate-total').textContent;"), "₹649.99");
  snapshot("estimates", 800, 600);
  script("document.querySelector(\"#estimate-form button[type='submit']\").click();");
  wait_for("document.getElementById('convert-estimate')");
  EXPECT_EQ(script("return document.getElementById('convert-estimate').textContent;"), "Convert to GST Tax Invoice");
  snapshot("estimate-dialog", 1440, 900);

  script("document.getElementById('convert-estimate').click();");
  wait_for("document.getElementById('invoice-model-layout')");
  // The test has made only one invoice, so the single row in the table gives its job. The total is
  // in paise: 64999 is ₹649.99.
  const Json invoice = ok("get_job_invoice", {{"jobId", scalar("SELECT job_id FROM invoices").get<std::int64_t>()}});
  EXPECT_EQ(invoice["totalMinor"], 64999);
  EXPECT_EQ(script("return document.querySelector('.saved-invoice-amount_payable').textContent;"), "₹649.99");
  // Measures the sheet on screen in millimetres, at CSS's 96 pixels to 25.4 mm, rounded to a
  // tenth: a sheet 793.7 px wide gives 210. The last two numbers are the item table's offset from
  // the sheet's left and top edges.
  const Json a5 = script(R"(
    const sheet = document.querySelector('.saved-invoice-model').getBoundingClientRect();
    const table = document.querySelector('.saved-item-table').getBoundingClientRect();
    const mm = (px) => Math.round((px * 25.4 * 10) / 96) / 10;
    return [mm(sheet.width), mm(sheet.height), mm(table.left - sheet.left), mm(table.top - sheet.top)];
  )");
  EXPECT_EQ(a5, Json::array({210, 148, 15, 54}));
  snapshot("invoice-a5", 1440, 900);
  snapshot("invoice-a5", 800, 600);

  // GTK's A5 is 148 x 210 mm upright; landscape swaps the sides, so the PDF page is 210 wide.
  const Printed on_a5 = print(GTK_PAPER_NAME_A5, GTK_PAGE_ORIENTATION_LANDSCAPE, "invoice-a5-webkit");
  EXPECT_NEAR(on_a5.width, 210, 0.5);
  EXPECT_NEAR(on_a5.height, 148, 0.5);
  EXPECT_EQ(on_a5.pages, 1) << on_a5.text;
  const std::string number = invoice["invoiceNumber"].get<std::string>();
  EXPECT_NE(on_a5.text.find(number), std::string::npos) << on_a5.text;
  // The words give the amount to the whole rupee: 649.99 reads as 650.
  EXPECT_NE(on_a5.text.find("Six Hundred Fifty Rupees Only"), std::string::npos) << on_a5.text;
  // This text belongs to the dialog around the sheet, which must stay off the paper.
  EXPECT_EQ(on_a5.text.find("Mark paid"), std::string::npos) << on_a5.text;
  // The page must have left its print state before the layout changes under it.
  wait_for("!document.body.classList.contains('invoice-print-active')");

  // As with input, a value set from script fires no change event, so it is sent by hand.
  script(R"(
    const chooser = document.getElementById('invoice-model-layout');
    chooser.value = 'a4-portrait';
    chooser.dispatchEvent(new Event('change'));
  )");
  wait_for("document.querySelector('.sales-a4-flow')");
  // The page rule has to follow the chosen form, or the A4 sheet would print under the A5 rule.
  EXPECT_EQ(script("return document.querySelector('.invoice-modal style').textContent;"),
            "@page{size:A4 portrait;margin:0!important}");
  snapshot("invoice-a4", 1440, 900);
  const Printed on_a4 = print(GTK_PAPER_NAME_A4, GTK_PAGE_ORIENTATION_PORTRAIT, "invoice-a4-webkit");
  EXPECT_NEAR(on_a4.width, 210, 0.5);
  EXPECT_NEAR(on_a4.height, 297, 0.5);
  EXPECT_EQ(on_a4.pages, 1) << on_a4.text;
  // The total and the second item show that the whole table fitted on the one page.
  EXPECT_NE(on_a4.text.find("Grand Total"), std::string::npos) << on_a4.text;
  EXPECT_NE(on_a4.text.find("Screen guard"), std::string::npos) << on_a4.text;
}

}  // namespace
}  // namespace orvo::testing
