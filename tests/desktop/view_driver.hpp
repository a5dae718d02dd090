#pragma once

// Drives a web view from C++ for the shell's tests and benchmarks: runs the main loop until something
// happens, loads pages and runs script in them.

#include <gtk/gtk.h>
#include <sched.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "../backend/machine_bound.hpp"
#include "core/json.hpp"

namespace orvo::testing {

// Runs the main loop until `done` holds or the time is up; false on timeout.
// The loop blocks until something happens, as the program's own loop does; a ticking source bounds the wait.
// The tick is of the lowest priority: a turn dispatches only the ready sources of the highest priority, so
// a tick of GLib's default priority that was due again by the time a slow `done` returned (a look into the
// database, in the checked build) kept WebKit's own deliveries (RunLoop::dispatch, priority 100) waiting
// for ever, the page's messages among them.
// The bound is generous: the first page of a process starts WebKit's own processes, which takes long on a
// machine busy with the rest of the tests, and a wait that ends on its signal costs nothing more.
inline bool spin_until(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = machine_bound(std::chrono::seconds(60))) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  GSource* tick = g_timeout_source_new(10);
  g_source_set_priority(tick, G_PRIORITY_LOW);
  g_source_set_callback(
      tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
  g_source_attach(tick, nullptr);
  bool finished = done();
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    finished = done();
  }
  g_source_destroy(tick);
  g_source_unref(tick);
  return finished;
}

inline void spin_for(std::chrono::milliseconds time) {
  spin_until([] { return false; }, time);
}

// Starts a load and waits until it has finished (or failed).
template <class Start>
bool load_and_wait(WebKitWebView* view, Start start) {
  bool finished = false;
  const gulong handler =
      g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                       }),
                       &finished);
  start();
  const bool loaded = spin_until([&] { return finished; });
  g_signal_handler_disconnect(view, handler);
  return loaded;
}

inline bool load_uri(WebKitWebView* view, const char* uri) {
  return load_and_wait(view, [&] { webkit_web_view_load_uri(view, uri); });
}

inline bool load_html(WebKitWebView* view, const char* html, const char* base_uri) {
  return load_and_wait(view, [&] { webkit_web_view_load_html(view, html, base_uri); });
}

// Runs `body` as the body of an async function in the page's main world and returns what it returns, as
// JSON (null for undefined), or the exception's text as an error.
// The outcome is shared with the callback, which owns one reference: a script that finishes after the wait
// gave up writes into its own state, not into a returned call's stack.
inline std::expected<Json, std::string> run_script(WebKitWebView* view, const std::string& body) {
  struct Outcome {
    bool done = false;
    std::expected<Json, std::string> value = Json();
  };
  const auto outcome = std::make_shared<Outcome>();
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::shared_ptr<Outcome>> owned(static_cast<std::shared_ptr<Outcome>*>(data));
        Outcome& out = **owned;
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (!value) {
          out.value = std::unexpected(std::string(error ? error->message : "no result"));
          if (error) g_error_free(error);
        } else {
          char* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
          out.value = json ? parse_json(json).value_or(Json()) : Json();
          g_free(json);
          g_object_unref(value);
        }
        out.done = true;
      },
      new std::shared_ptr<Outcome>(outcome));
  if (!spin_until([&] { return outcome->done; })) return std::unexpected(std::string("the script did not finish"));
  return outcome->value;
}

// A window to show a view in (a web view draws and runs its page only when it is in a window).
inline GtkWidget* show_in_window(WebKitWebView* view) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  return window;
}

// What a command writes to its standard output (a shell command line of the test's own).
inline std::string command_output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
    pclose(pipe);
  }
  return output;
}

// Prints what the page hands to GTK when `start` makes it print (window.print()) into a PDF file, as the
// print dialog would with "Print to File", on the given page setup when there is one. The failure's text,
// or an empty text once the file is written.
inline std::string print_to_pdf(WebKitWebView* view, const std::filesystem::path& pdf,
                                const std::function<void()>& start, GtkPageSetup* page_setup = nullptr) {
  struct Printing {
    std::string uri;
    GtkPageSetup* page_setup;
    bool requested = false;
    bool done = false;
    std::string failure;
  } printing{"file://" + pdf.string(), page_setup};
  const gulong handler = g_signal_connect(
      view, "print", G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation* operation, gpointer data) -> gboolean {
        auto& printing = *static_cast<Printing*>(data);
        printing.requested = true;
        GtkPrintSettings* settings = gtk_print_settings_new();
        gtk_print_settings_set_printer(settings, "Print to File");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, printing.uri.c_str());
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        webkit_print_operation_set_print_settings(operation, settings);
        g_object_unref(settings);
        if (printing.page_setup) webkit_print_operation_set_page_setup(operation, printing.page_setup);
        g_signal_connect(
            operation, "finished",
            G_CALLBACK(+[](WebKitPrintOperation*, gpointer done) { static_cast<Printing*>(done)->done = true; }), data);
        g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer done) {
                           static_cast<Printing*>(done)->failure = error->message;
                         }),
                         data);
        webkit_print_operation_print(operation);
        return TRUE;  // printed here instead of through the dialog
      }),
      &printing);
  start();
  const bool ended = spin_until([&] { return printing.done || !printing.failure.empty(); });
  g_signal_handler_disconnect(view, handler);
  if (!ended) return printing.requested ? "the print did not finish" : "the page did not print";
  return printing.failure;
}

// A PDF's pages as pdfinfo reads them: the first page's size in millimetres and the count; zeros when the
// file is not a PDF.
struct PdfPages {
  double width_mm = 0;
  double height_mm = 0;
  int count = 0;
};
inline PdfPages pdf_pages(const std::filesystem::path& pdf) {
  const std::string info = command_output("pdfinfo '" + pdf.string() + "'");
  std::smatch size;
  std::smatch pages;
  if (!std::regex_search(info, size, std::regex(R"re(Page size:\s+([\d.]+) x ([\d.]+))re")) ||
      !std::regex_search(info, pages, std::regex(R"re(Pages:\s+(\d+))re")))
    return {};
  constexpr double points_per_mm = 72 / 25.4;
  return {std::stod(size[1]) / points_per_mm, std::stod(size[2]) / points_per_mm, std::stoi(pages[1])};
}

// A page setup of a named GTK paper (GTK_PAPER_NAME_A5, ...) with the same margin on every side, as the
// print dialog's page setup gives it; the caller unrefs it.
inline GtkPageSetup* page_setup_of(const char* paper, GtkPageOrientation orientation, double margin_mm = 0) {
  GtkPaperSize* size = gtk_paper_size_new(paper);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(setup, size);
  gtk_page_setup_set_orientation(setup, orientation);
  for (auto set_margin : {gtk_page_setup_set_top_margin, gtk_page_setup_set_bottom_margin,
                          gtk_page_setup_set_left_margin, gtk_page_setup_set_right_margin})
    set_margin(setup, margin_mm, GTK_UNIT_MM);
  gtk_paper_size_free(size);
  return setup;
}

// Writes what the view shows into a PNG file; false when no picture could be taken.
inline bool save_snapshot(WebKitWebView* view, const std::filesystem::path& png) {
  struct Snapshot {
    bool done = false;
    cairo_surface_t* surface = nullptr;
  } snapshot;
  webkit_web_view_get_snapshot(
      view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto& out = *static_cast<Snapshot*>(data);
        out.surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        out.done = true;
      },
      &snapshot);
  if (!spin_until([&] { return snapshot.done; }) || !snapshot.surface) return false;
  std::filesystem::create_directories(png.parent_path());
  const bool written = cairo_surface_write_to_png(snapshot.surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(snapshot.surface);
  return written;
}

}  // namespace orvo::testing
