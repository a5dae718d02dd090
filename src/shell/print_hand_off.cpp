#include "shell/print_hand_off.hpp"

#include <gtk/gtkunixprint.h>

#include <cmath>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/page_origin.hpp"

namespace orvo::shell {
namespace {

constexpr const char* kHandlerName = "orvoPrintPaper";
constexpr const char* kPrintWorld = "orvo-print";

// Runs in a script world of the shell's own: relays the paper the page announces to the shell, and
// cancels the announcement to tell the page that the shell carries the print out and tells its end.
constexpr const char* kRelayScript = R"(
document.addEventListener('orvo-print-paper', (event) => {
  event.preventDefault();
  window.webkit.messageHandlers.orvoPrintPaper.postMessage(String(event.detail));
});
)";
constexpr const char* kPrintOverScript = "document.dispatchEvent(new CustomEvent('orvo-print-over'));";
// Followed by the failure's text as a JSON string, in parentheses.
constexpr const char* kPrintFailedScript =
    "((failure) => document.dispatchEvent(new CustomEvent('orvo-print-over', { detail: failure })))";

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

void on_operation_gone(gpointer data, GObject* operation);

// One print at a time: asked for, waiting for the main loop (`start`), then carried out (`running`) until it
// has finished, failed or gone unprinted. A page that goes away (a load, or its web process ended) takes its
// print with it; the page that comes in its place hears that the print is over once it has loaded.
struct HandOff {
  WebKitWebView* view;
  PrintRunner run;
  std::optional<SheetPaper> announced;
  guint start = 0;
  WebKitPrintOperation* running = nullptr;
  GtkWidget* asking = nullptr;  // the runner's dialog while it is open
  bool page_away = false;       // from a load's start, or the web process's end, until a load has finished
  bool over_untold = false;

  HandOff(WebKitWebView* view, PrintRunner run) : view(view), run(std::move(run)) {}
  HandOff(const HandOff&) = delete;
  HandOff& operator=(const HandOff&) = delete;
  ~HandOff() {
    if (start) g_source_remove(start);
    forget_running();
  }

  void forget_running() {
    if (asking) g_object_remove_weak_pointer(G_OBJECT(asking), reinterpret_cast<gpointer*>(&asking));
    asking = nullptr;
    if (!running) return;
    g_signal_handlers_disconnect_by_data(running, this);
    g_object_weak_unref(G_OBJECT(running), on_operation_gone, this);
    running = nullptr;
  }

  // The page ends its printing state: the print was made, failed (`failure` says why), or was cancelled.
  void end_print(const char* failure = nullptr) {
    forget_running();
    if (page_away) {
      over_untold = true;
      return;
    }
    tell_print_over(failure);
  }

  void tell_print_over(const char* failure) {
    const char* page = webkit_web_view_get_uri(view);
    if (!page || !is_own_page_uri(page)) return;
    const std::string script = failure ? std::string(kPrintFailedScript) + "(" + dump_json(Json(failure)) + ");"
                                       : std::string(kPrintOverScript);
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, kPrintWorld, nullptr, nullptr, nullptr, nullptr);
  }

  // The dialog goes with its page: the sheet is no longer there, and printing a view whose process has
  // ended brings the program down.
  void page_gone() {
    page_away = true;
    announced.reset();
    if (start) {
      g_source_remove(std::exchange(start, 0));
      over_untold = true;
    }
    GtkWidget* dialog = asking;
    if (running) end_print();
    if (dialog) gtk_widget_destroy(dialog);
  }

  void page_loaded() {
    page_away = false;
    if (std::exchange(over_untold, false)) tell_print_over(nullptr);
  }
};

void on_operation_gone(gpointer data, GObject*) {
  auto& hand_off = *static_cast<HandOff*>(data);
  // Gone already: nothing to let go of.
  hand_off.running = nullptr;
  hand_off.end_print();
}

void on_paper(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& hand_off = *static_cast<HandOff*>(data);
  const char* page = webkit_web_view_get_uri(hand_off.view);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!page || !is_own_page_uri(page) || !jsc_value_is_string(value)) return;
  GCharPtr text(jsc_value_to_string(value));
  hand_off.announced = parse_sheet_paper(text.get());
}

gboolean start_print(gpointer data) {
  auto& hand_off = *static_cast<HandOff*>(data);
  hand_off.start = 0;
  // An operation of its own: WebKit's, printed after its request has returned, left the page in print mode,
  // drawing nothing more, as WebKit ends that mode only with the request.
  const GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(hand_off.view));
  // Taken once: the next print asks anew.
  if (auto paper = std::exchange(hand_off.announced, std::nullopt)) {
    const GObjectPtr<GtkPageSetup> setup(sheet_page_setup(*paper));
    webkit_print_operation_set_page_setup(operation.get(), setup.get());
  }
  hand_off.running = operation.get();
  g_object_weak_ref(G_OBJECT(hand_off.running), on_operation_gone, &hand_off);
  const auto ended = +[](WebKitPrintOperation*, gpointer data) { static_cast<HandOff*>(data)->end_print(); };
  g_signal_connect(hand_off.running, "finished", G_CALLBACK(ended), &hand_off);
  g_signal_connect(hand_off.running, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                     static_cast<HandOff*>(data)->end_print(error ? error->message : "the printer refused it");
                   }),
                   &hand_off);
  hand_off.asking = hand_off.run(operation.get());
  if (hand_off.asking)
    g_object_add_weak_pointer(G_OBJECT(hand_off.asking), reinterpret_cast<gpointer*>(&hand_off.asking));
  return G_SOURCE_REMOVE;
}

// WebKit holds the page's script until this handler returns, and may hand over the page's paper only
// after it: the print is carried out from the main loop, with the paper, once the page goes on. A print
// asked for while another is under way is let go.
gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  auto& hand_off = *static_cast<HandOff*>(data);
  if (hand_off.start || hand_off.running) return TRUE;
  hand_off.start = g_idle_add(start_print, &hand_off);
  return TRUE;
}

// What WebKit lays out itself, as its own print dialog tells GTK.
constexpr auto kWebKitsOwnCapabilities = static_cast<GtkPrintCapabilities>(
    GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT | GTK_PRINT_CAPABILITY_PAGE_SET |
    GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
    GTK_PRINT_CAPABILITY_SCALE);

// The page setup the owner chose, as WebKit prints it whole through a printer's queue: WebKit lays a
// landscape page out upright on the turned paper and the queue turns it once more, off the paper, so a
// landscape page goes as a paper of its own in its proportions, upright, and nothing is turned.
GtkPageSetup* upright_page_setup(GtkPageSetup* chosen) {
  GtkPageSetup* upright = gtk_page_setup_copy(chosen);
  if (gtk_page_setup_get_orientation(chosen) == GTK_PAGE_ORIENTATION_PORTRAIT) return upright;
  GtkPaperSize* chosen_size = gtk_page_setup_get_paper_size(chosen);
  const std::string name = std::string(gtk_paper_size_get_name(chosen_size)) + "_upright";
  GtkPaperSize* size = gtk_paper_size_new_custom(name.c_str(), gtk_paper_size_get_display_name(chosen_size),
                                                 gtk_page_setup_get_paper_width(chosen, GTK_UNIT_MM),
                                                 gtk_page_setup_get_paper_height(chosen, GTK_UNIT_MM), GTK_UNIT_MM);
  gtk_page_setup_set_paper_size(upright, size);
  gtk_paper_size_free(size);
  gtk_page_setup_set_orientation(upright, GTK_PAGE_ORIENTATION_PORTRAIT);
  // The margins stay on the sides of the page they were given for.
  gtk_page_setup_set_top_margin(upright, gtk_page_setup_get_top_margin(chosen, GTK_UNIT_MM), GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(upright, gtk_page_setup_get_right_margin(chosen, GTK_UNIT_MM), GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(upright, gtk_page_setup_get_bottom_margin(chosen, GTK_UNIT_MM), GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(upright, gtk_page_setup_get_left_margin(chosen, GTK_UNIT_MM), GTK_UNIT_MM);
  return upright;
}

void on_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* operation = WEBKIT_PRINT_OPERATION(data);
  auto* chooser = GTK_PRINT_UNIX_DIALOG(dialog);
  if (response == GTK_RESPONSE_OK) {
    const GObjectPtr<GtkPrintSettings> settings(gtk_print_unix_dialog_get_settings(chooser));
    const GObjectPtr<GtkPageSetup> setup(upright_page_setup(gtk_print_unix_dialog_get_page_setup(chooser)));
    gtk_print_settings_set_orientation(settings.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_print_settings_set_paper_size(settings.get(), gtk_page_setup_get_paper_size(setup.get()));
    webkit_print_operation_set_print_settings(operation, settings.get());
    webkit_print_operation_set_page_setup(operation, setup.get());
    webkit_print_operation_print(operation);
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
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
    GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, parent ? GTK_WINDOW(parent) : nullptr);
    auto* chooser = GTK_PRINT_UNIX_DIALOG(dialog);
    gtk_print_unix_dialog_set_manual_capabilities(chooser, kWebKitsOwnCapabilities);
    gtk_print_unix_dialog_set_embed_page_setup(chooser, TRUE);
    if (GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation))
      gtk_print_unix_dialog_set_settings(chooser, settings);
    if (GtkPageSetup* setup = webkit_print_operation_get_page_setup(operation))
      gtk_print_unix_dialog_set_page_setup(chooser, setup);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(on_dialog_response), g_object_ref(operation),
        +[](gpointer operation, GClosure*) { g_object_unref(operation); }, GConnectFlags{});
    gtk_widget_show(dialog);
    return dialog;
  };
}

void install_print_hand_off(WebKitWebView* view, PrintRunner run) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  auto* hand_off = new HandOff(view, std::move(run));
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
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto& hand_off = *static_cast<HandOff*>(data);
                     if (event == WEBKIT_LOAD_STARTED) hand_off.page_gone();
                     if (event == WEBKIT_LOAD_FINISHED) hand_off.page_loaded();
                   }),
                   hand_off);
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                     static_cast<HandOff*>(data)->page_gone();
                   }),
                   hand_off);
}

}  // namespace orvo::shell
