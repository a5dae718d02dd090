// The stock screens in the desktop web view: a purchase with two serial numbers entered through the real
// page and bridge, then found in the purchase register; the window is kept as a picture for a look.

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

// Polls in the page until `condition` (a script expression) holds; used inside the scripts below.
constexpr const char* kUntil = R"(
  const until = async (condition, what) => {
    for (let waited = 0; waited < 30000; waited += 50) {
      if (condition()) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error('timed out waiting for ' + what);
  };
)";

class StockWindow : public BackendTest {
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

  // The view as drawn, written as a PNG under test-artifacts/desktop.
  void keep_picture(const std::string& name) {
    struct Outcome {
      bool done = false;
      cairo_surface_t* surface = nullptr;
    } outcome;
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Outcome*>(data);
          out->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          out->done = true;
        },
        &outcome);
    ASSERT_TRUE(spin_until([&] { return outcome.done; }));
    ASSERT_NE(outcome.surface, nullptr);
    const auto folder = std::filesystem::path(ORVO_SOURCE_DIR) / "test-artifacts" / "desktop";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(cairo_surface_write_to_png(outcome.surface, (folder / (name + ".png")).c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(outcome.surface);
  }

  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;
};

TEST_F(StockWindow, APurchaseWithTwoSerialNumbersIsEnteredAndFoundInTheRegister) {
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
  EXPECT_EQ(notice, "1 purchase item saved.");

  const Json stored = ok("list_purchases");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["serialNumber"], "IMEI-111\nIMEI-222");
  EXPECT_EQ(stored[0]["totalMinor"], 2400000);

  const Json listed = script(R"(
    document.querySelector('[data-page="purchase-register"]').click();
    await until(() => document.querySelector('#purchase-list [data-edit-purchase]'), 'the register');
    document.getElementById('item-search').value = 'imei-222';
    document.getElementById('item-search').dispatchEvent(new Event('input', { bubbles: true }));
    return [...document.querySelectorAll('#purchase-list > tr')].map((row) => row.cells[2].textContent);
  )");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], "Galaxy A15HSN  · Serial IMEI-111\nIMEI-222");
  spin_for(300ms);
  keep_picture("stock-register-desktop");
}

}  // namespace
}  // namespace orvo::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "stock_window_tests: no display; run under xvfb-run\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
