#include "shell/print_hand_off.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "core/json.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/page_origin.hpp"

namespace orvo::shell {
namespace {

constexpr const char* kHandlerName = "orvoPrintPaper";
constexpr const char* kPrintWorld = "orvo-print";

// Runs in a script world of the shell's own: relays the paper the page announces to the shell.
constexpr const char* kRelayScript = R"(
document.addEventListener('orvo-print-paper', (event) =>
  window.webkit.messageHandlers.orvoPrintPaper.postMessage(String(event.detail)));
)";

// How long a print waits for the page's paper; a print the page announced nothing for waits this long.
constexpr std::chrono::microseconds kPaperWait{200'000};

// Bounds of a paper a printer takes: a thermal roll's width to a large poster, in millimetres.
constexpr double kSmallestSide = 20;
constexpr double kLargestSide = 2000;

struct NamedPaper {
  const char* name;
  double short_mm;
  double long_mm;
};
constexpr NamedPaper kNamedPapers[] = {
    {GTK_PAPER_NAME_A3, 297, 420}, {GTK_PAPER_NAME_A4, 210, 297}, {GTK_PAPER_NAME_A5, 148, 210}};

bool near(double a, double b) { return std::abs(a - b) < 1; }

struct HandOff {
  WebKitWebView* view;
  PrintRunner run;
  std::optional<SheetPaper> announced;
};

void on_paper(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& hand_off = *static_cast<HandOff*>(data);
  const char* page = webkit_web_view_get_uri(hand_off.view);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!page || !is_own_page_uri(page) || !jsc_value_is_string(value)) return;
  GCharPtr text(jsc_value_to_string(value));
  hand_off.announced = parse_sheet_paper(text.get());
}

// The page sends its paper before it asks to print, but WebKit may hand the print request over first; the
// paper is then among the events waiting, and comes within a moment.
void await_paper(const HandOff& hand_off) {
  const gint64 deadline = g_get_monotonic_time() + kPaperWait.count();
  while (!hand_off.announced && g_get_monotonic_time() < deadline)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto& hand_off = *static_cast<HandOff*>(data);
  await_paper(hand_off);
  // Taken once: the next print asks anew.
  if (auto paper = std::exchange(hand_off.announced, std::nullopt)) {
    GtkPageSetup* setup = sheet_page_setup(*paper);
    webkit_print_operation_set_page_setup(operation, setup);
    g_object_unref(setup);
  }
  hand_off.run(operation);
  return TRUE;
}

}  // namespace

std::optional<SheetPaper> parse_sheet_paper(std::string_view json) {
  auto parsed = parse_json(std::string(json));
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const Json& paper = *parsed;
  const auto number = [](const Json& value) -> std::optional<double> {
    if (!value.is_number()) return std::nullopt;
    const double n = value.get<double>();
    return std::isfinite(n) ? std::optional(n) : std::nullopt;
  };
  const auto width = paper.contains("width") ? number(paper["width"]) : std::nullopt;
  const auto height = paper.contains("height") ? number(paper["height"]) : std::nullopt;
  if (!width || !height) return std::nullopt;
  for (double side : {*width, *height})
    if (side < kSmallestSide || side > kLargestSide) return std::nullopt;
  SheetPaper sheet{*width, *height, {}};
  if (!paper.contains("margins") || !paper["margins"].is_array() || paper["margins"].size() != 4) return std::nullopt;
  for (std::size_t side = 0; side < 4; ++side) {
    const auto margin = number(paper["margins"][side]);
    const double across = side % 2 == 0 ? *height : *width;
    if (!margin || *margin < 0 || *margin * 2 >= across) return std::nullopt;
    sheet.margins_mm[side] = *margin;
  }
  return sheet;
}

GtkPageSetup* sheet_page_setup(const SheetPaper& paper) {
  const bool landscape = paper.width_mm > paper.height_mm;
  const double short_mm = landscape ? paper.height_mm : paper.width_mm;
  const double long_mm = landscape ? paper.width_mm : paper.height_mm;
  GtkPaperSize* size = nullptr;
  for (const NamedPaper& named : kNamedPapers)
    if (near(short_mm, named.short_mm) && near(long_mm, named.long_mm)) size = gtk_paper_size_new(named.name);
  GtkPageSetup* setup = gtk_page_setup_new();
  if (size) {
    gtk_page_setup_set_paper_size(setup, size);
    gtk_page_setup_set_orientation(setup, landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  } else {
    // A roll or another paper of the sheet's own: named by its size, as the print dialog lists it.
    const std::string name = "orvo_" + std::to_string(std::lround(paper.width_mm)) + "x" +
                             std::to_string(std::lround(paper.height_mm)) + "mm";
    const std::string shown =
        std::to_string(std::lround(paper.width_mm)) + " × " + std::to_string(std::lround(paper.height_mm)) + " mm";
    size = gtk_paper_size_new_custom(name.c_str(), shown.c_str(), paper.width_mm, paper.height_mm, GTK_UNIT_MM);
    gtk_page_setup_set_paper_size(setup, size);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  }
  gtk_paper_size_free(size);
  // The margins lie on the page as it is printed; GTK's own are set on the page as it lies too.
  gtk_page_setup_set_top_margin(setup, paper.margins_mm[0], GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, paper.margins_mm[1], GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, paper.margins_mm[2], GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, paper.margins_mm[3], GTK_UNIT_MM);
  return setup;
}

PrintRunner print_dialog(GtkWidget* parent) {
  return [parent](WebKitPrintOperation* operation) {
    webkit_print_operation_run_dialog(operation, parent ? GTK_WINDOW(parent) : nullptr);
  };
}

void install_print_hand_off(WebKitWebView* view, PrintRunner run) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  auto* hand_off = new HandOff{view, std::move(run), std::nullopt};
  g_object_set_data_full(G_OBJECT(view), "orvo-print-hand-off", hand_off,
                         [](gpointer owned) { delete static_cast<HandOff*>(owned); });

  static const char* const allowed[] = {kOwnPagesPattern, nullptr};
  WebKitUserScript* script =
      webkit_user_script_new_for_world(kRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kPrintWorld, allowed, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);

  g_signal_connect(manager, "script-message-received::orvoPrintPaper", G_CALLBACK(on_paper), hand_off);
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kHandlerName, kPrintWorld);
  g_signal_connect(view, "print", G_CALLBACK(on_print), hand_off);
}

}  // namespace orvo::shell
