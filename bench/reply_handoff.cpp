// The cheapest way to hand a large reply text, made off the main thread, to the page: side by side in one
// view and one run, a JavaScript string made from the text (as the bridge once did), a string made from
// bytes, strings of a quarter of a megabyte or of a megabyte each, asked for one after the other (as the
// bridge once did, with a megabyte), the same megabyte slices as the text of an error answer, which makes no
// JavaScript value in this process (as the bridge does now: src/shell/README.md, "Why a reply is an error
// text"), and the page reading the text from a scheme of our own as a stream.
// (An ArrayBuffer, which would cost least, reaches the page as an empty object: a script message reply
// does not carry one.) For each: the main thread's own time in the hand-off, the longest gap between two
// ticks of a 16 ms main-loop timer, and the time until the page holds the text as a string.
// Needs a display:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/reply_handoff [megabytes] [rounds]

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "view_driver.hpp"

using Clock = std::chrono::steady_clock;

namespace {

enum class Way { kString, kStringFromBytes, kSlices, kErrorSlices, kStream };

struct Bench {
  std::shared_ptr<const std::string> text;
  Way way = Way::kString;
  std::size_t piece_bytes = 0;  // of each slice
  std::size_t sent = 0;         // of the text, in slices
  double main_thread_ms = 0;
  Clock::time_point last_tick = Clock::now();
  Clock::duration longest_gap{};
};

struct GCharPtrLike {
  explicit GCharPtrLike(char* text) : text_(text) {}
  ~GCharPtrLike() { g_free(text_); }
  const char* get() const { return text_; }
  char* text_;
};

double ms(Clock::duration length) { return std::chrono::duration<double, std::milli>(length).count(); }

// A reply shaped as the purchase list's: objects of short texts and numbers.
std::string reply_text(std::size_t megabytes) {
  std::string text = "{\"ok\":[";
  for (int i = 0; text.size() < megabytes * 1'000'000; ++i) {
    if (i) text += ',';
    text += "{\"id\":" + std::to_string(i) +
            ",\"itemDescription\":\"Samsung 25W charger type C\",\"vendorName\":\"Mobile World Traders\","
            "\"purchaseDate\":\"2025-04-12\",\"quantity\":2,\"unitCostMinor\":45000,\"serialNumbers\":\"SN" +
            std::to_string(i) + "A\\nSN" + std::to_string(i) + "B\",\"gstRate\":18}";
  }
  return text + "]}";
}

// The next slice of the text, from its start when the page asks for the reply.
std::string_view next_slice(Bench& bench, JSCValue* message) {
  GCharPtrLike message_text(jsc_value_to_string(message));
  if (std::string_view(message_text.get()) == "reply") bench.sent = 0;
  const std::size_t length = std::min(bench.piece_bytes, bench.text->size() - bench.sent);
  const std::string_view slice(bench.text->data() + bench.sent, length);
  bench.sent += length;
  return slice;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& bench = *static_cast<Bench*>(data);
  JSCContext* context = jsc_value_get_context(message);
  const auto start = Clock::now();
  if (bench.way == Way::kErrorSlices) {
    webkit_script_message_reply_return_error_message(reply, std::string(next_slice(bench, message)).c_str());
    bench.main_thread_ms += ms(Clock::now() - start);
    return TRUE;
  }
  JSCValue* value = nullptr;
  switch (bench.way) {
    case Way::kString:
      value = jsc_value_new_string(context, bench.text->c_str());
      break;
    case Way::kStringFromBytes: {
      GBytes* bytes = g_bytes_new_static(bench.text->data(), bench.text->size());
      value = jsc_value_new_string_from_bytes(context, bytes);
      g_bytes_unref(bytes);
      break;
    }
    case Way::kSlices: {
      const auto slice = next_slice(bench, message);
      GBytes* bytes = g_bytes_new_static(slice.data(), slice.size());
      value = jsc_value_new_string_from_bytes(context, bytes);
      g_bytes_unref(bytes);
      break;
    }
    case Way::kStream:
      value = jsc_value_new_string(context, "stream");
      break;
    case Way::kErrorSlices:
      break;
  }
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  bench.main_thread_ms += ms(Clock::now() - start);
  return TRUE;
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  auto& bench = *static_cast<Bench*>(data);
  auto* held = new std::shared_ptr<const std::string>(bench.text);
  GBytes* bytes = g_bytes_new_with_free_func(
      (*held)->data(), (*held)->size(),
      [](gpointer owned) { delete static_cast<std::shared_ptr<const std::string>*>(owned); }, held);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)), "application/json");
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

gboolean tick(gpointer data) {
  auto& bench = *static_cast<Bench*>(data);
  const auto now = Clock::now();
  bench.longest_gap = std::max(bench.longest_gap, now - bench.last_tick);
  bench.last_tick = now;
  return G_SOURCE_CONTINUE;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "reply_handoff: no display; run under xvfb-run\n");
    return 1;
  }
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 23;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  Bench bench{std::make_shared<const std::string>(reply_text(megabytes))};

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "handoff", serve, &bench, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "handoff");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "handoff");
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  g_signal_connect(manager, "script-message-with-reply-received::handoff", G_CALLBACK(on_message), &bench);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "handoff", nullptr);
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
  orvo::testing::show_in_window(view);
  orvo::testing::load_html(view, "<!doctype html><p>hand-off</p>", "handoff://localhost/");
  g_timeout_add(16, tick, &bench);

  const struct {
    const char* label;
    Way way;
    std::size_t piece_bytes = 0;
  } ways[] = {{"string from UTF-8", Way::kString},
              {"string from bytes", Way::kStringFromBytes},
              {"string slices, 256 KB", Way::kSlices, 256 * 1024},
              {"string slices, 1 MB", Way::kSlices, 1024 * 1024},
              {"error text slices, 1 MB", Way::kErrorSlices, 1024 * 1024},
              {"scheme stream", Way::kStream}};
  const std::string script = R"(
    const ask = (what) => {
      const posted = window.webkit.messageHandlers.handoff.postMessage(what);
      return errors ? posted.then(() => '', (error) => error.message) : posted;
    };
    const reply = await ask('reply');
    const start = performance.now();
    let text = reply;
    if (reply.length === piece) {
      const slices = [reply];
      for (let more = reply; more.length === piece;) {
        more = await ask('more');
        slices.push(more);
      }
      text = slices.join('');
    } else if (reply === 'stream') text = await (await fetch('handoff://localhost/reply')).text();
    return { length: text.length, decode: performance.now() - start };
  )";
  std::printf("reply of %zu MB, %d rounds, medians\n", bench.text->size() / 1'000'000, rounds);
  std::printf("%-24s %14s %14s %14s %14s\n", "", "main thread ms", "loop gap ms", "page decode ms", "to page ms");
  for (const auto& way : ways) {
    std::vector<double> main_thread, gaps, decode, total;
    bench.way = way.way;
    bench.piece_bytes = way.piece_bytes;
    const std::string with_piece = "const piece = " + std::to_string(way.piece_bytes) +
                                   "; const errors = " + (way.way == Way::kErrorSlices ? "true" : "false") + ";" +
                                   script;
    for (int round = 0; round < rounds; ++round) {
      bench.main_thread_ms = 0;
      bench.last_tick = Clock::now();
      bench.longest_gap = {};
      const auto start = Clock::now();
      auto result = orvo::testing::run_script(view, with_piece);
      const double length = ms(Clock::now() - start);
      if (!result || (*result)["length"] != bench.text->size()) {
        std::fprintf(stderr, "%s: %s\n", way.label, result ? result->dump().c_str() : result.error().c_str());
        return 1;
      }
      main_thread.push_back(bench.main_thread_ms);
      gaps.push_back(ms(bench.longest_gap));
      decode.push_back((*result)["decode"].get<double>());
      total.push_back(length);
    }
    std::printf("%-24s %14.1f %14.1f %14.1f %14.1f\n", way.label, median(main_thread), median(gaps), median(decode),
                median(total));
  }
  return 0;
}
