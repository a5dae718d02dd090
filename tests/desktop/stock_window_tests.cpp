// The stock screens in the desktop web view: a purchase with two serial numbers entered through the real
// page and bridge, then found in the purchase register; the window is kept as a picture for a look.

#include <gtest/gtest.h>

#include <filesystem>

#include "page_window.hpp"

namespace orvo::testing {
namespace {

using namespace std::chrono_literals;

// These tests drive the purchase screens as a user would, by scripts that click, type and wait in
// the shown page, and check the outcome both in what the page displays and in what the back end
// stored. Each test starts with a registered shop and an open page, so its first script can wait
// for the navigation of the frame. Later scripts in a test carry on from the screen the earlier
// one left. Both tests end by keeping a picture of the window.
class StockWindow : public PageWindow {
 protected:
  void SetUp() override {
    register_shop();
    open_page();
  }
};

TEST_F(StockWindow, APurchaseWithTwoSerialNumbersIsEnteredAndFoundInTheRegister) {
  // Setting a field's value from script fires no events, so `type` sends `input` and `change`
  // itself. The one serial field is filled twice, and the Enter key after each number is what adds
  // it to the row. Waiting for the notice also means the save has been answered before the stored
  // list is read below.
  const Json notice = script(R"(
    await until(() => document.querySelector('[data-page="purchases"]'), 'the frame');
    document.querySelector('[data-page="purchases"]').click();
    await until(() => document.querySelector('#purchase-model-form'), 'the purchase entry');
    const form = document.getElementById('purchase-model-form');
    const type = (field, text) => {
      field.value = text;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.dispatchEvent(new Event('change', { bubbles: true }));
    };
    type(form.elements.vendorName, 'Metro Traders');
    type(form.elements.purchaseInvoiceNumber, 'MT-900');
    const row = document.querySelector('#purchase-model-rows > tr');
    type(row.querySelector("[data-purchase='item']"), 'Galaxy A15');
    type(row.querySelector("[data-purchase='qty']"), '2');
    type(row.querySelector("[data-purchase='total']"), '24000');
    const serial = row.querySelector('[aria-label="Purchase serial number"]');
    for (const number of ['IMEI-111', 'IMEI-222']) {
      type(serial, number);
      serial.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    }
    form.querySelector("button[type='submit']").click();
    await until(() => document.querySelector('#notice span'), 'the notice');
    return document.querySelector('#notice').textContent;
  )");
  // The count is of rows, not units: one row with quantity 2 is one item.
  EXPECT_EQ(notice, "1 purchase item saved.");

  const Json stored = ok("list_purchases");
  ASSERT_EQ(stored.size(), 1u);
  // Both serial numbers live in one string, separated by a line feed, in the order they were
  // entered.
  EXPECT_EQ(stored[0]["serialNumber"], "IMEI-111\nIMEI-222");
  // The amount is kept in hundredths: 24000 typed becomes 24000 × 100 = 2400000. It is the row's
  // total, so the quantity of 2 does not multiply it.
  EXPECT_EQ(stored[0]["totalMinor"], 2400000);

  // The search is in lower case and names only the second serial number, so the purchase has to
  // stay listed whatever the case and whichever of its numbers is sought.
  const Json listed = script(R"(
    document.querySelector('[data-page="purchase-register"]').click();
    await until(() => document.querySelector('#purchase-list [data-edit-purchase]'), 'the register');
    document.getElementById('item-search').value = 'imei-222';
    document.getElementById('item-search').dispatchEvent(new Event('input', { bubbles: true }));
    return [...document.querySelectorAll('#purchase-list > tr')].map((row) => row.cells[2].textContent);
  )");
  ASSERT_EQ(listed.size(), 1u);
  // `textContent` joins neighbouring elements without a space, hence "A15HSN"; the HSN code was
  // left blank, hence the two spaces after it.
  EXPECT_EQ(listed[0], "Galaxy A15HSN  · Serial IMEI-111\nIMEI-222");
  spin_for(300ms);
  keep_picture("stock-register-desktop");
}

// Whatever the system's locale (the tests run under C; try LANG=en_US.UTF-8 too), the window speaks Indian
// English: the engine's own dates, the purchase date field and the register all put the day first.
TEST_F(StockWindow, DatesAreDayFirstWhateverTheSystemsLocale) {
  // Day 13 cannot be a month, so a month-first display would read 12/13/2026 and could not pass
  // for 13/12/2026.
  ok("create_purchase", {{"request",
                          {{"vendorName", "Metro Traders"},
                           {"vendorGstin", ""},
                           {"purchaseInvoiceNumber", "MT-1"},
                           {"itemDescription", "Battery"},
                           {"hsnCode", "8507"},
                           {"serialNumber", ""},
                           {"purchaseDate", "2026-12-13"},
                           {"quantity", 1},
                           {"gstType", "intra"},
                           {"gstRateBasisPoints", 0},
                           {"totalMinor", 11800}}}});
  // JavaScript counts months from 0, so 11 is December. The register's date is read before the
  // script returns to the entry form, where the date field is filled for the picture; its value is
  // set in ISO form whatever order it displays.
  const Json shown = script(R"(
    const facts = {
      language: navigator.language,
      locale: new Intl.DateTimeFormat().resolvedOptions().locale,
      engine: new Date(2026, 11, 13).toLocaleDateString(),
      page: document.documentElement.lang,
    };
    await until(() => document.querySelector('[data-page="purchases"]'), 'the frame');
    document.querySelector('[data-page="purchases"]').click();
    await until(() => document.querySelector('[data-page="purchase-register"]'), 'the purchase pages');
    document.querySelector('[data-page="purchase-register"]').click();
    await until(() => document.querySelector('#purchase-list [data-edit-purchase]'), 'the register');
    facts.register = document.querySelector('#purchase-list .purchase-register-date strong').textContent;
    document.querySelector('[data-page="purchases"]').click();
    await until(() => document.querySelector('#purchase-model-form'), 'the purchase entry');
    document.querySelector('#purchase-model-form [name="purchaseDate"]').value = '2026-12-13';
    return facts;
  )");
  EXPECT_EQ(shown["language"], "en-IN");
  EXPECT_EQ(shown["locale"], "en-IN");
  EXPECT_EQ(shown["engine"], "13/12/2026");
  EXPECT_EQ(shown["page"], "en-IN");
  EXPECT_EQ(shown["register"], "13/12/2026");
  // The date field draws its text outside the page's reach: the picture shows it, day first.
  spin_for(300ms);
  keep_picture("purchase-date-field-desktop");
}

}  // namespace
}  // namespace orvo::testing
