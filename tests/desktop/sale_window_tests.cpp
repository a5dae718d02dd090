// The sale screen in the desktop web view: a direct sale of a serial-numbered phone through the real page and
// bridge, ending in the invoice dialog; the window is kept as a picture for a look.

#include <gtest/gtest.h>

#include <filesystem>

#include "page_window.hpp"

namespace orvo::testing {
namespace {

using namespace std::chrono_literals;

// The fixture stocks two serial-numbered units through the bridge before the page opens. The test
// fills the sale form as a user would, sells one unit by its serial, and then compares the page's
// notice with the invoice read back through the bridge.
class SaleWindow : public PageWindow {
 protected:
  void SetUp() override {
    register_shop();
    // The two serials, one to a line, match the quantity of 2. The total of 2400000 makes each
    // unit 1200000, which differs from the MRP of 1400000, so the invoice total tells which price
    // was used.
    ok("create_purchase", {{"request",
                            {{"vendorName", "Metro Traders"},
                             {"vendorGstin", ""},
                             {"purchaseInvoiceNumber", "MT-1"},
                             {"itemDescription", "Galaxy A15"},
                             {"hsnCode", "8517"},
                             {"serialNumber", "IMEI-111\nIMEI-222"},
                             {"purchaseDate", "2024-05-01"},
                             {"quantity", 2},
                             {"gstType", "intra"},
                             {"gstRateBasisPoints", 0},
                             {"totalMinor", 2400000},
                             {"mrpMinor", 1400000}}}});
    open_page();
  }
};

TEST_F(SaleWindow, ADirectSaleWithASerialEndsInTheInvoiceDialog) {
  // Setting a value from script fires no events, so `type` sends input and change itself, bubbling
  // to reach listeners on parent elements. The item comes before the serial: the serial field is
  // looked up straight afterwards without a wait, so it must be in the row by then.
  const Json notice = script(R"(
    await until(() => document.querySelector('[data-page="add-sale"]'), 'the frame');
    document.querySelector('[data-page="add-sale"]').click();
    await until(() => document.querySelector('#direct-sale-rows .direct-sale-row'), 'the sale page');
    const form = document.getElementById('direct-sale-form');
    const type = (field, text) => {
      field.value = text;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.dispatchEvent(new Event('change', { bubbles: true }));
    };
    type(form.elements.customerName, 'Anil Das');
    type(form.elements.phone, '9895011111');
    const row = document.querySelector('#direct-sale-rows > .direct-sale-row');
    type(row.querySelector("[data-sale='item']"), 'Galaxy A15');
    const serials = row.querySelector('[aria-label="Available serial number"]');
    serials.value = 'IMEI-222';
    serials.dispatchEvent(new Event('change', { bubbles: true }));
    row.querySelector('.trade-serial-add').click();
    form.querySelector("button[type='submit']").click();
    await until(() => document.querySelector('#notice span') && document.querySelector('.invoice-modal'), 'the dialog');
    return document.querySelector('#notice').textContent;
  )");
  const Json invoices = ok("list_invoices");
  ASSERT_EQ(invoices.size(), 1u);
  // The number comes from the stored invoice, so the test does not depend on how numbers are
  // formed.
  EXPECT_EQ(notice, "Invoice " + invoices[0]["invoiceNumber"].get<std::string>() + " created.");
  // Sold at the batch's unit value (its total over its quantity) below the MRP.
  EXPECT_EQ(invoices[0]["totalMinor"], 1200000);
  // The second serial was picked, so finding it shows that the choice was kept and not replaced by
  // the first one in stock.
  EXPECT_NE(invoices[0]["description"].get<std::string>().find("IMEI-222"), std::string::npos);
  // This gives the dialog time to finish drawing before the picture; no check depends on it.
  spin_for(300ms);
  keep_picture("sale-invoice-desktop");
}

}  // namespace
}  // namespace orvo::testing
