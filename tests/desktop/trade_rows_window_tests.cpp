// The trade rows in the desktop web view: a purchase row and an Add sale row holding a shop's longest figures
// (99999999.99, an 8-digit HSN, a 20-character serial) show every value whole at 1366 x 768 and at
// 800 x 600, and no button of the rows, nor the purchase register's Edit beside those figures, draws its text
// on two lines or is cut at a side. The window is kept as pictures for a look.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "page_window.hpp"

namespace orvo::testing {
namespace {

constexpr const char* kSerial = "86201107000000012345";

// The fields of the row `selector` that do not show their value whole, and its buttons drawn on two lines or
// cut at a side: the browser tests' own page function (tests/e2e/ui/row-faults.js), read from its file and
// called in the page.
std::string faults_script(const std::string& selector) {
  std::ifstream file(std::filesystem::path(ORVO_TEST_SOURCES) / "e2e" / "ui" / "row-faults.js");
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string exported = "export function rowFaults";
  const auto start = text.find(exported);
  EXPECT_NE(start, std::string::npos) << "tests/e2e/ui/row-faults.js exports no rowFaults";
  const auto function = start == std::string::npos ? text.size() : start + std::string("export ").size();
  return text.substr(function) + "\nreturn rowFaults(\"" + selector + "\");";
}

// The page's way of typing: the value set, then the events a typed value sends.
constexpr const char* kType = R"(
  const type = (field, text) => {
    field.value = text;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new Event('change', { bubbles: true }));
  };
)";

class TradeRowsWindow : public PageWindow {
 protected:
  void SetUp() override {
    register_shop();
    ok("save_settings", {{"settings", Json::array({{{"key", "gst_enabled"}, {"value", "true"}},
                                                   {{"key", "business_gstin"}, {"value", "32ABCDE1234F1Z5"}}})}});
    ok("create_purchase", {{"request",
                            {{"vendorName", "Metro Traders"},
                             {"vendorGstin", "29AAACM1234F1Z5"},
                             {"purchaseInvoiceNumber", "MT-1"},
                             {"itemDescription", "Samsung Galaxy M34 5G"},
                             {"hsnCode", "85171300"},
                             {"serialNumber", kSerial},
                             {"purchaseDate", "2024-05-01"},
                             {"quantity", 1},
                             {"gstType", "intra"},
                             {"gstRateBasisPoints", 1800},
                             {"totalMinor", 9999999999},
                             {"mrpMinor", 9999999999}}}});
    open_page();
  }

  // The row's faults at both window sizes, each named by the width; a picture of each.
  std::vector<std::string> faults_at_both_sizes(const std::string& name, const std::string& selector) {
    std::vector<std::string> faults;
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{800, 600}}) {
      gtk_window_resize(GTK_WINDOW(window), width, height);
      wait_for("innerWidth === " + std::to_string(width));
      script("document.querySelector(\"" + selector + "\").scrollIntoView({ block: 'center' });");
      snapshot(name, width, height);
      for (const Json& fault : script(faults_script(selector)))
        faults.push_back(std::to_string(width) + ": " + fault.get<std::string>());
    }
    return faults;
  }
};

TEST_F(TradeRowsWindow, APurchaseRowShowsItsLongestFiguresWhole) {
  const Json shown = script(std::string(kType) + R"(
    await until(() => document.querySelector('[data-page="purchases"]'), 'the frame');
    document.querySelector('[data-page="purchases"]').click();
    await until(() => document.querySelector('#purchase-model-rows > tr'), 'the purchase entry');
    const row = document.querySelector('#purchase-model-rows > tr');
    const field = (kind) => row.querySelector(`[data-purchase='${kind}']`);
    // An item the item master does not know, so that nothing fills the typed figures over.
    type(field('item'), 'Redmi Note 13 Pro 5G');
    for (const [kind, value] of [['hsn', '85171300'], ['qty', '12.5'], ['mrp', '99999999.99'],
                                 ['saleRate', '99999999.99'], ['total', '99999999.99']])
      type(field(kind), value);
    const serial = row.querySelector('[aria-label="Purchase serial number"]');
    type(serial, '86201107000000012345');
    serial.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    type(serial, '86201107000000012346');
    return [field('rate').value, field('net').value, field('saleRate').value, field('serial').value];
  )");
  EXPECT_EQ(shown, Json::array({"6779661.0163", "84745762.70", "99999999.99", kSerial}));
  EXPECT_EQ(faults_at_both_sizes("purchase-row-desktop", "#purchase-model-rows > tr"), std::vector<std::string>{});
}

TEST_F(TradeRowsWindow, ThePurchaseRegisterKeepsItsEditOnOneLineAndInView) {
  script(R"(
    await until(() => document.querySelector('[data-page="purchases"]'), 'the frame');
    document.querySelector('[data-page="purchases"]').click();
    await until(() => document.querySelector('[data-page="purchase-register"]'), 'the purchase entry');
    document.querySelector('[data-page="purchase-register"]').click();
    await until(() => document.querySelector('#purchase-list [data-edit-purchase]'), 'the register');
  )");
  EXPECT_EQ(faults_at_both_sizes("purchase-register-desktop", "#purchase-list > tr"), std::vector<std::string>{});
}

TEST_F(TradeRowsWindow, ASaleRowShowsItsLongestFiguresAndChosenSerialWhole) {
  const Json shown = script(std::string(kType) + R"(
    await until(() => document.querySelector('[data-page="add-sale"]'), 'the frame');
    document.querySelector('[data-page="add-sale"]').click();
    await until(() => document.querySelector('#direct-sale-rows .direct-sale-row'), 'the sale page');
    const row = document.querySelector('#direct-sale-rows > .direct-sale-row');
    type(row.querySelector("[data-sale='item']"), 'Samsung Galaxy M34 5G');
    const serials = row.querySelector('[aria-label="Available serial number"]');
    await until(() => serials.options.length > 1, 'the batch serials');
    serials.value = '86201107000000012345';
    serials.dispatchEvent(new Event('change', { bubbles: true }));
    row.querySelector('.trade-serial-add').click();
    const field = (kind) => row.querySelector(`[data-sale='${kind}']`);
    return [field('hsn').value, field('price').value, field('total').value, serials.selectedOptions[0].textContent];
  )");
  EXPECT_EQ(shown, Json::array({"85171300", "99999999.99", "99999999.99", kSerial}));
  EXPECT_EQ(faults_at_both_sizes("sale-row-desktop", "#direct-sale-rows > .direct-sale-row"),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace orvo::testing
