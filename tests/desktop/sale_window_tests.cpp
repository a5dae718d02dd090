// The sale screen in the desktop web view: a direct sale of a serial-numbered phone through the real page and
// bridge, ending in the invoice dialog; the window is kept as a picture for a look.

#include <gtest/gtest.h>

#include <filesystem>

#include "../backend/test_support.hpp"
#include "dispatcher_answers.hpp"
#include "shell/page_origin.hpp"
#include "shell/web_view.hpp"
#include "view_driver.hpp"

namespace orvo::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUntil = R"(
  const until = async (condition, what) => {
    for (let waited = 0; waited < 30000; waited += 50) {
      if (condition()) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error('timed out waiting for ' + what);
  };
)";

class SaleWindow : public BackendTest {
 protected:
  void SetUp() override {
    ok("register_owner", {{"request",
                           {{"ownerName", "Ravi"},
                            {"firmName", "Sai Mobile Care"},
                            {"address", "MG Road"},
                            {"phone", "9876543210"},
                            {"username", "owner"},
                            {"password", ""},
                            {"gstEnabled", false}}}});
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
    view = shell::create_page_view(dispatcher_answers(app, database));
    window = show_in_window(view);
    ASSERT_TRUE(load_uri(view, shell::kStartUri));
  }

  void TearDown() override {
    if (window) gtk_widget_destroy(window);
  }

  Json script(const std::string& body) {
    auto result = run_script(view, std::string(kUntil) + body);
    EXPECT_TRUE(result) << result.error();
    return result.value_or(Json());
  }

  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;
};

TEST_F(SaleWindow, ADirectSaleWithASerialEndsInTheInvoiceDialog) {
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
  EXPECT_EQ(notice, "Invoice " + invoices[0]["invoiceNumber"].get<std::string>() + " created.");
  // Sold at the batch's unit value (its total over its quantity) below the MRP.
  EXPECT_EQ(invoices[0]["totalMinor"], 1200000);
  EXPECT_NE(invoices[0]["description"].get<std::string>().find("IMEI-222"), std::string::npos);
  spin_for(300ms);
  const auto folder = std::filesystem::path(ORVO_SOURCE_DIR) / "test-artifacts" / "desktop";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(save_snapshot(view, folder / "sale-invoice-desktop.png"));
}

}  // namespace
}  // namespace orvo::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "sale_window_tests: no display; run under xvfb-run\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
