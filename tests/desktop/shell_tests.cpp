// The shell's web view on a real display: the embedded files as served, the bridge, and the confinement
// of the view to the application's own page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "../backend/test_support.hpp"
#include "dispatcher_answers.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/embedded_files.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/page_bridge.hpp"
#include "shell/page_origin.hpp"
#include "shell/paint_policy.hpp"
#include "shell/web_view.hpp"
#include "view_driver.hpp"

namespace orvo::testing {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;

TEST(PageOrigin, OnlyOurSchemeAndHostAreOurPage) {
  const std::pair<const char*, bool> cases[] = {
      {"orvo://localhost/index.html", true},
      {"orvo://localhost/", true},
      {"ORVO://LocalHost/assets/x.js", true},
      {"orvo://localhost:8080/index.html", false},
      {"orvo://user@localhost/index.html", false},
      {"orvo://localhost.example.com/", false},
      {"orvo://elsewhere/index.html", false},
      {"http://localhost/index.html", false},
      {"file:///index.html", false},
      {"about:blank", false},
      {"", false},
      {"not a uri", false},
  };
  for (const auto& [uri, own] : cases) EXPECT_EQ(shell::is_own_page_uri(uri), own) << uri;
  EXPECT_TRUE(shell::is_allowed_frame_uri("about:blank"));
  EXPECT_TRUE(shell::is_allowed_frame_uri("about:srcdoc"));
  EXPECT_FALSE(shell::is_allowed_frame_uri("data:text/html,hello"));
  EXPECT_FALSE(shell::is_allowed_frame_uri("blob:orvo://localhost/0b1e"));
}

TEST(PaintPolicy, SoftwareRenderersAreToldFromAGpusByTheirNames) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
      {"virgl (Intel(R) UHD Graphics 630)", false},
  };
  for (const auto& [renderer, software] : cases) EXPECT_EQ(shell::is_software_renderer(renderer), software) << renderer;
}

// Xvfb offers GL only in software, whatever the machine has: the window paints on the processor.
TEST(PaintPolicy, AViewOnASoftwareRenderersDisplayPaintsOnTheProcessor) {
  const auto renderer = shell::display_gl_renderer();
  if (renderer) {
    EXPECT_TRUE(shell::is_software_renderer(*renderer)) << *renderer;
  }
  WebKitWebView* view = shell::create_page_view([](std::string, Json, shell::PageReply) {});
  g_object_ref_sink(view);
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(view)),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_object_unref(view);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EmbeddedFiles, AreTheBuiltPageThatTheBrowserTestsServe) {
  const char* page_dir = std::getenv("ORVO_PAGE_DIR");
  ASSERT_NE(page_dir, nullptr) << "ORVO_PAGE_DIR names the built page";
  ASSERT_EQ(shell::embedded_files().size(), 4u);
  for (const auto& file : shell::embedded_files()) {
    auto content = shell::decompress(file);
    ASSERT_TRUE(content) << file.path;
    EXPECT_EQ(*content, read_file(std::filesystem::path(page_dir) / std::string(file.path).substr(1))) << file.path;
  }
}

// One view of the page in a window, with a back end on a temporary data folder that counts the requests
// that reach it.
class ShellView : public BackendTest {
 protected:
  void open(bool confined) {
    auto handler = [this, answer = dispatcher_answers(app, database)](std::string command, Json arguments,
                                                                      shell::PageReply reply) {
      ++requests;
      // A long reply whose first piece goes and whose maker then stops, kept until the test drops it.
      if (command == "half_made_reply") {
        reply.answer_piece(R"({"ok":[1,)");
        half_made.emplace(std::move(reply));
        return;
      }
      answer(std::move(command), std::move(arguments), std::move(reply));
    };
    view = confined ? shell::create_page_view(handler) : shell::create_unconfined_page_view(handler);
    window = show_in_window(view);
  }

  void open_our_page(bool confined = true) {
    open(confined);
    ASSERT_TRUE(load_uri(view, shell::kStartUri));
    ASSERT_TRUE(spin_until([&] { return requests >= 2; })) << "the page's start-up requests";
  }

  Json script(const std::string& body) {
    auto result = run_script(view, body);
    EXPECT_TRUE(result) << result.error();
    return result.value_or(Json());
  }

  // A registered shop's page, on the frame.
  void open_the_frame(const std::string& firm_name = "Sai Mobile Care") {
    ok("register_owner", {{"request",
                           {{"ownerName", "Ravi"},
                            {"firmName", firm_name},
                            {"address", "MG Road"},
                            {"phone", "9876543210"},
                            {"username", "owner"},
                            {"password", ""},
                            {"gstEnabled", false}}}});
    open_our_page();
    ASSERT_TRUE(spin_until([&] { return script("return document.getElementById('view') !== null;") == true; }));
  }

  void TearDown() override {
    if (window) gtk_widget_destroy(window);
  }

  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;
  int requests = 0;
  std::optional<shell::PageReply> half_made;
};

int toplevel_windows() {
  GList* windows = gtk_window_list_toplevels();
  const int count = static_cast<int>(g_list_length(windows));
  g_list_free(windows);
  return count;
}

TEST_F(ShellView, ServesTheFilesWithTheirTypesAndPolicyAndNothingElse) {
  open_our_page();
  const Json paths = script(R"(
    return [...document.scripts].map((s) => new URL(s.src).pathname)
      .concat(new URL(document.querySelector('link[rel=stylesheet]').href).pathname);
  )");
  // The page's own policy lets it fetch nothing, so the files are fetched from a document of our origin that
  // was not served by the shell and has no policy.
  ASSERT_TRUE(load_html(view, "<!doctype html><title>probe</title>", "orvo://localhost/probe"));
  const Json served = script("const paths = " + paths.dump() + ";" + R"(
    const answer = async (path) => {
      try {
        const response = await fetch(path);
        await response.arrayBuffer();
        return [response.status, response.headers.get('content-type'), response.headers.get('content-security-policy')];
      } catch (error) {
        return ['failed'];
      }
    };
    return [await answer('/'), await answer('/index.html'), ...(await Promise.all(paths.map(answer))),
            await answer('/assets/icon-CMCKcnEX.ico'), await answer('/assets/missing.js'), await answer('/zarn.db')];
  )");
  ASSERT_EQ(served.size(), 7u);
  EXPECT_EQ(served[0][1], "text/html");
  EXPECT_EQ(served[1][1], "text/html");
  EXPECT_EQ(served[2][1], "text/javascript");
  EXPECT_EQ(served[3][1], "text/css");
  EXPECT_EQ(served[4][1], "image/vnd.microsoft.icon");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(served[i][0], 200) << i;
    EXPECT_EQ(served[i][2], std::string(shell::content_security_policy())) << i;
  }
  EXPECT_EQ(served[5], Json::array({"failed"}));
  EXPECT_EQ(served[6], Json::array({"failed"}));
}

// What ships is a release build (scripts/setup builds RelWithDebInfo): its view opens no developer tools,
// whatever the code decides them by.
TEST_F(ShellView, TheShippedBuildHasNoDeveloperToolsAndTheViewStoresNothing) {
  open(true);
  EXPECT_TRUE(webkit_web_view_is_ephemeral(view));
  if (!ORVO_RELEASE_BUILD) GTEST_SKIP() << "a debug build, which is never shipped";
  EXPECT_FALSE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)));
}

// Ctrl+Shift+I as the keyboard sends it to the view that has the focus.
void press_ctrl_shift_i(WebKitWebView* view) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view))));
  event->key.keyval = GDK_KEY_I;
  event->key.state = GDK_CONTROL_MASK | GDK_SHIFT_MASK;
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(GTK_WIDGET(view), event);
  gdk_event_free(event);
}

// The page turns its context menu off, and with it WebKit's way to the inspector: a debug build opens the
// inspector on Ctrl+Shift+I, the shipped one opens nothing.
TEST_F(ShellView, CtrlShiftIOpensTheInspectorInADebugBuildOnly) {
  open_our_page();
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  press_ctrl_shift_i(view);
  if (ORVO_RELEASE_BUILD) {
    spin_for(500ms);
    EXPECT_EQ(webkit_web_inspector_get_web_view(inspector), nullptr);
  } else {
    EXPECT_TRUE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)));
    EXPECT_TRUE(webkit_settings_get_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view)));
    ASSERT_TRUE(spin_until([&] {
      auto* shown = webkit_web_inspector_get_web_view(inspector);
      return shown && gtk_widget_get_mapped(GTK_WIDGET(shown));
    })) << "the inspector on the screen";
    webkit_web_inspector_close(inspector);
  }
}

TEST_F(ShellView, TheViewStaysOnOurPage) {
  open_our_page();
  script("window.marker = 'still here';");
  for (const char* target : {"file:///etc/hostname", "http://127.0.0.1:59999/", "data:text/html,<p>elsewhere</p>"}) {
    script(std::string("location.href = '") + target + "';");
    spin_for(300ms);
    EXPECT_TRUE(shell::is_own_page_uri(webkit_web_view_get_uri(view))) << target;
  }
  EXPECT_EQ(script("return window.marker;"), "still here");

  const Json frames = script(R"(
    const frames = ['data:text/html,<p>x</p>', 'http://127.0.0.1:59999/', 'orvo://elsewhere/index.html'].map((src) => {
      const frame = document.createElement('iframe');
      frame.src = src;
      document.body.append(frame);
      return frame;
    });
    await new Promise((resolve) => setTimeout(resolve, 500));
    return frames.map((frame) => { try { return frame.contentWindow.location.href; } catch { return 'other origin'; } });
  )");
  EXPECT_EQ(frames, Json::array({"about:blank", "about:blank", "about:blank"}));

  const int windows = toplevel_windows();
  EXPECT_EQ(script("return window.open('orvo://localhost/index.html') === null;"), true);
  spin_for(200ms);
  EXPECT_EQ(toplevel_windows(), windows);
}

// The other half of the confinement: a page of another origin, even where one could be shown, finds no
// road to the back end.
TEST_F(ShellView, APageOfAnotherOriginCannotReachTheBackEnd) {
  open(false);
  const char* foreign = R"(<!doctype html><script>
      window.attempts = [];
      const request = JSON.stringify({ cmd: 'get_settings', args: {} });
      try { window.webkit.messageHandlers.orvo.postMessage(request); window.attempts.push('posted'); }
      catch (error) { window.attempts.push('no handler'); }
      document.dispatchEvent(new CustomEvent('orvo-bridge-request', { detail: '1\n' + request }));
      window.attempts.push(typeof window.__ORVO_SHELL__);
    </script>)";
  ASSERT_TRUE(load_html(view, foreign, "http://elsewhere.example/"));
  spin_for(500ms);
  EXPECT_EQ(script("return window.attempts;"), Json::array({"no handler", "undefined"}));
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(std::filesystem::exists(working_db()));

  // The same view does carry our own page's requests, and a frame of another origin inside our page
  // finds no road either.
  ASSERT_TRUE(load_uri(view, shell::kStartUri));
  ASSERT_TRUE(spin_until([&] { return requests >= 2; }));
  const int ours = requests;
  script(R"(
    const frame = document.createElement('iframe');
    frame.src = 'data:text/html,<script>' +
      'try { window.webkit.messageHandlers.orvo.postMessage("{}"); } catch (error) {}' +
      'try { parent.__ORVO_SHELL__.invoke("get_settings"); } catch (error) {}' +
      'document.dispatchEvent(new CustomEvent("orvo-bridge-request", { detail: "9\\n{}" }));' +
      '</' + 'script>';
    document.body.append(frame);
    // The page's policy refuses the frame, which then never loads.
    await new Promise((resolve) => {
      frame.onload = resolve;
      document.addEventListener('securitypolicyviolation', resolve);
    });
  )");
  spin_for(300ms);
  EXPECT_EQ(requests, ours);
}

// The user scripts' allow list matches scheme, host and path only, so a page of our host on another port
// or with a user name gets the bridge's scripts; were such a page ever shown, the bridge itself refuses
// its requests.
TEST_F(ShellView, TheBridgeRefusesAPageThatOnlyLooksLikeOurs) {
  open(false);
  for (const char* uri : {"orvo://localhost:8080/index.html", "orvo://owner@localhost/index.html"}) {
    ASSERT_TRUE(load_html(view, "<!doctype html><p>not our page</p>", uri)) << uri;
    EXPECT_EQ(script(R"(
      try {
        await window.__ORVO_SHELL__.invoke('get_settings');
        return 'answered';
      } catch (error) {
        return String(error?.message ?? error);
      }
    )"),
              "Request refused: it does not come from the application's page")
        << uri;
  }
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(std::filesystem::exists(working_db()));
}

TEST_F(ShellView, EventsReachTheListenersOfOurPageOnly) {
  open_our_page();
  script(R"(
    window.received = [];
    const shell = window.__ORVO_SHELL__;
    await shell.invoke('plugin:event|listen', {
      event: 'zarn-data-safety-warning', target: { kind: 'Any' },
      handler: shell.transformCallback((event) => window.received.push(event.payload)),
    });
  )");
  shell::emit_to_page(view, "zarn-data-safety-warning", Json("Backup to /media/usb failed \"quoted\" \u2028"));
  shell::emit_to_page(view, "another-event", Json("not listened to"));
  spin_for(200ms);
  EXPECT_EQ(script("return window.received;"), Json::array({"Backup to /media/usb failed \"quoted\" \u2028"}));
  EXPECT_EQ(script("return document.querySelector('#data-safety-warning span').textContent;"),
            "Backup to /media/usb failed \"quoted\" \u2028");

  gtk_widget_destroy(window);
  window = nullptr;
  open(false);
  ASSERT_TRUE(load_html(
      view, "<script>window.__ORVO_SHELL__ = { emit: (name, payload) => { window.leaked = payload; } };</script>",
      "http://elsewhere.example/"));
  shell::emit_to_page(view, "zarn-data-safety-warning", Json("secret"));
  spin_for(200ms);
  EXPECT_EQ(script("return window.leaked ?? null;"), nullptr);
}

TEST_F(ShellView, CommandsAnswerThroughTheBridgeAsThroughTheDispatcher) {
  open_our_page();
  const Json replies = script(R"(
    const shell = window.__ORVO_SHELL__;
    const settle = (promise) => promise.then((value) => ({ value }), (error) => ({ error }));
    return [
      await settle(shell.invoke('save_settings', { settings: [{ key: 'business_name', value: 'Sai \u0000 Mobile ✓' }] })),
      await settle(shell.invoke('get_settings')),
      await settle(shell.invoke('get_Settings')),
      await settle(shell.invoke('save_settings', {})),
    ];
  )");
  EXPECT_EQ(replies[0], Json({{"value", nullptr}}));
  bool found = false;
  for (const auto& setting : replies[1]["value"])
    found = found || (setting["key"] == "business_name" && setting["value"] == std::string("Sai \0 Mobile ✓"sv));
  EXPECT_TRUE(found) << replies[1].dump();
  EXPECT_EQ(replies[2], Json({{"error", "Command get_Settings not found"}}));
  EXPECT_EQ(replies[3], Json({{"error",
                               "invalid args `settings` for command `save_settings`: command save_settings "
                               "missing required key settings"}}));
}

// A long list goes to the page in slices, one per line, that the page joins again: every element arrives once,
// in order, with its line feeds and its characters beyond ASCII as they were.
TEST(ReplyText, CutsOnlyALongListIntoSlicesEachAJsonLine) {
  Json list = Json::array();
  for (int i = 0; i < 3000; ++i)
    list.push_back({{"key", "k" + std::to_string(i)}, {"value", std::string(200, 'v') + "\n₹✓"}});
  const std::string text = shell::reply_text({true, list});
  std::vector<Json> lines;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    auto line = parse_json(std::string_view(text).substr(start, end - start));
    ASSERT_TRUE(line) << line.error();
    lines.push_back(std::move(*line));
    start = end + 1;
  }
  ASSERT_GT(lines.size(), 2u);
  Json joined = lines[0]["ok"];
  for (std::size_t i = 1; i < lines.size(); ++i) joined.insert(joined.end(), lines[i].begin(), lines[i].end());
  EXPECT_EQ(joined, list);

  // Made a piece at a time, the same text, each piece whole characters and at most a megabyte, even of a
  // record of several.
  std::string long_value;
  for (int i = 0; i < 1'000'000; ++i) long_value += "₹";
  list.push_back({{"key", "long"}, {"value", long_value}});
  for (int i = 0; i < 3000; ++i) list.push_back({{"key", "after " + std::to_string(i)}, {"value", "₹✓"}});
  std::string pieces;
  const std::string rest = shell::reply_text({true, list}, [&](const std::string& piece) {
    EXPECT_LE(piece.size(), 1024u * 1024u);
    EXPECT_TRUE(g_utf8_validate(piece.data(), static_cast<gssize>(piece.size()), nullptr));
    pieces += piece;
    return true;
  });
  EXPECT_GT(pieces.size(), 3'000'000u);
  EXPECT_EQ(pieces + rest, shell::reply_text({true, list}));

  // Once the pieces are no longer taken (the page has gone), nothing more is made.
  int offered = 0;
  EXPECT_EQ(shell::reply_text({true, list}, [&](const std::string&) { return ++offered < 2; }), "");
  EXPECT_EQ(offered, 2);

  for (const commands::Reply& whole : {commands::Reply{false, Json("No \n cut")}, commands::Reply{true, Json::array()},
                                       commands::Reply{true, Json{{"rows", list}}}})
    EXPECT_EQ(shell::reply_text(whole), dump_json(Json{{whole.ok ? "ok" : "error", whole.value}}));
}

// Some two megabytes: more than one piece of the hand-off, each cut between characters, not between lines.
TEST_F(ShellView, ALongListReachesThePageWhole) {
  Json settings = Json::array();
  for (int i = 0; i < 15'000; ++i)
    settings.push_back(
        {{"key", "k" + std::to_string(i)}, {"value", std::string(100, 'v') + "\nline two ₹ " + std::to_string(i)}});
  ok("save_settings", {{"settings", settings}});
  open_our_page();
  const Json received = script(R"(
    const listed = await window.__ORVO_SHELL__.invoke('get_settings');
    return listed.filter((setting) => setting.key.startsWith('k'));
  )");
  // Compared as sets of records: neither the order of the settings nor that of a record's keys matters.
  const auto records = [](const Json& list) {
    std::set<std::pair<std::string, std::string>> set;
    for (const Json& record : list) set.emplace(record["key"], record["value"]);
    return set;
  };
  EXPECT_EQ(records(received), records(settings));
  EXPECT_EQ(received.size(), settings.size());
}

// A long reply whose pieces are made while the page waits for them: the page asks for the next piece before
// it is made, gets each as it comes, and has the whole. One that ends unmade fails in the page instead, and
// leaves the page able to go on, rather than keeping it waiting for ever.
TEST_F(ShellView, ALongReplyMadeWhileThePageWaitsArrivesWholeOrFailsIfItEndsUnmade) {
  open_our_page();
  const auto start = [&] {
    script(R"(
      window.halfMade = window.__ORVO_SHELL__.invoke('half_made_reply').then((value) => ({ value }), (error) => ({ error }));
      return true;
    )");
    EXPECT_TRUE(spin_until([&] { return half_made.has_value(); }));
    spin_for(std::chrono::milliseconds(200));  // the page asks for the next piece meanwhile
  };
  start();
  half_made->answer_piece("2,");
  spin_for(std::chrono::milliseconds(100));
  half_made->answer("3]}");
  EXPECT_EQ(script("return await window.halfMade;"), Json({{"value", {1, 2, 3}}}));

  half_made.reset();
  start();
  half_made.reset();
  EXPECT_EQ(script("return await window.halfMade;"), Json({{"error", "The reply is no longer held"}}));
  EXPECT_EQ(script("return await window.__ORVO_SHELL__.invoke('get_settings').then(() => 'answered');"), "answered");
}

// A script of the page's own world that asks for the pieces of a long reply in flight, by every number a
// held reply may have, each time a piece arrives: while pieces are made ahead of the page, such a request
// used to take the next piece, and the page's reply then failed. It gets no piece, and the page has its
// reply whole.
TEST_F(ShellView, AScriptOfThePageAskingForPiecesOfAReplyInFlightGetsNoneAndTheReplyArrivesWhole) {
  open_our_page();
  script(R"(
    window.stolen = [];
    window.handlers = typeof window.webkit?.messageHandlers?.['orvo-piece'];
    document.addEventListener('orvo-bridge-reply', (event) => {
      if (event.detail.startsWith('thief')) stolen.push(event.detail.slice(event.detail.indexOf('\n') + 1));
    });
    document.addEventListener('orvo-bridge-piece', () => {
      for (const piece of [1, 2, 3])
        document.dispatchEvent(new CustomEvent('orvo-bridge-request', { detail: `thief\n{"piece":${piece}}` }));
    });
    window.halfMade = window.__ORVO_SHELL__.invoke('half_made_reply').then((value) => ({ value }), (error) => ({ error }));
  )");
  ASSERT_TRUE(spin_until([&] { return half_made.has_value(); }));
  spin_for(std::chrono::milliseconds(200));
  // Two at once, so that the page's request for the next is answered at once and another could wait.
  half_made->answer_piece("2,");
  half_made->answer_piece("3,");
  spin_for(std::chrono::milliseconds(300));
  half_made->answer("4]}");
  EXPECT_EQ(script("return await window.halfMade;"), Json({{"value", {1, 2, 3, 4}}}));
  // Three for each of the three pieces that more followed.
  ASSERT_TRUE(spin_until([&] { return script("return stolen.length;") == 9; })) << script("return stolen;");
  EXPECT_EQ(script("return [...new Set(stolen)];"), Json::array({R"({"error":"The request is not a command"})"}));
  EXPECT_EQ(script("return handlers;"), "undefined");
}

// Text from outside (a restored database, an imported file) that holds markup stays text; and markup that a
// faulty screen let through still runs no script, because the page's policy allows only its own files.
TEST_F(ShellView, MarkupInAStoredValueNeverRuns) {
  const std::string payload = R"(<img src="x" onerror="window.ran = 'name'"><script>window.ran = 'script'</script>)";
  open_the_frame(payload);
  EXPECT_EQ(script(R"(
    return [document.querySelector('.brand strong').textContent, document.querySelectorAll('#app script, #app img').length];
  )"),
            Json::array({payload, 0}));

  const Json outcome = script(R"(
    const refused = [];
    document.addEventListener('securitypolicyviolation', (event) => refused.push(event.effectiveDirective));
    document.getElementById('view').innerHTML = '<img id="injected" src="x" onerror="window.ran = \'handler\'">';
    const inline = document.createElement('script');
    inline.textContent = "window.ran = 'inline script'";
    document.body.append(inline);
    let evaluated;
    try {
      evaluated = new Function('return "evaluated"')();
    } catch (error) {
      evaluated = error.name;
    }
    // The browser reports each refusal as it makes it: once both are reported, neither has run.
    const both = () => refused.includes('script-src-attr') && refused.includes('script-src-elem');
    await new Promise((resolve) => {
      const look = () => (both() ? resolve() : requestAnimationFrame(look));
      look();
    });
    return { evaluated, ran: window.ran ?? null };
  )");
  EXPECT_EQ(outcome["ran"], nullptr);
  EXPECT_EQ(outcome["evaluated"], "EvalError");
}

// A print preview in the view of the frame, as a screen opens one: a toolbar, the sheet and its terms page.
constexpr const char* kOpenPreview = R"(
  document.getElementById('view').innerHTML = '<section class="panel">Recent invoices list</section>';
  const overlay = document.createElement('div');
  overlay.className = 'print-preview-overlay';
  overlay.id = 'preview';
  overlay.innerHTML =
    '<div class="print-toolbar"><strong>Service Job Card</strong><button id="close-print">Close</button></div>' +
    '<div class="workspace-print-pages"><article class="print-sheet" style="height:150mm">JOB CARD SHEET</article>' +
    '<section class="document-terms-appendix" style="break-before:page">TERMS PAGE</section></div>';
  document.body.append(overlay);
  window.printEvents = [];
  const where = () => document.getElementById('preview').parentElement.id || document.getElementById('preview').parentElement.tagName;
  addEventListener('beforeprint', () => printEvents.push('before: ' + where()));
  addEventListener('afterprint', () => printEvents.push('after: ' + where()));
)";

class ShellPrinting : public ShellView {};

// What window.print() hands to GTK: the page's print hand-off, the print rules and WebKit's printing
// together, printed to a PDF file instead of a printer.
TEST_F(ShellPrinting, WindowPrintPrintsThePreviewOnShowAndEveryPageOfIt) {
  open_the_frame();
  script(kOpenPreview);
  const auto pdf = temp.path() / "printed.pdf";
  ASSERT_EQ(print_to_pdf(view, pdf, [&] { script("setTimeout(() => window.print());"); }), "");
  ASSERT_TRUE(spin_until([&] { return script("return printEvents.length;") == 2; }));
  EXPECT_EQ(script("return printEvents;"), Json::array({"before: BODY", "after: view"}));

  const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
  EXPECT_NE(text.find("JOB CARD SHEET"), std::string::npos) << text;
  EXPECT_NE(text.find("TERMS PAGE"), std::string::npos) << text;
  EXPECT_EQ(text.find("Recent invoices"), std::string::npos) << text;
  EXPECT_EQ(text.find("Service Job Card"), std::string::npos) << text;
  EXPECT_NE(command_output("pdfinfo '" + pdf.string() + "'").find("Pages:           2"), std::string::npos);
}

// Nothing in the shell stands between window.print() and GTK's own print dialog.
TEST_F(ShellPrinting, WindowPrintOpensGtkPrintDialog) {
  open_the_frame();
  // The dialog runs a loop of its own, which may start before the script below has even answered, so it is
  // looked for and cancelled from a timer that runs inside that loop.
  bool seen = false;
  const guint timer = g_timeout_add(
      50,
      +[](gpointer data) -> gboolean {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
          if (std::string_view(G_OBJECT_TYPE_NAME(item->data)) != "GtkPrintUnixDialog" ||
              !gtk_widget_get_visible(GTK_WIDGET(item->data)))
            continue;
          *static_cast<bool*>(data) = true;
          gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_CANCEL);
        }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
      },
      &seen);
  script("setTimeout(() => window.print());");
  const bool opened = spin_until([&] { return seen; }, machine_bound(30s));
  g_source_remove(timer);
  EXPECT_TRUE(opened);
  spin_for(200ms);
  EXPECT_EQ(script("return document.getElementById('view') !== null;"), true);
}

}  // namespace
}  // namespace orvo::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "shell_tests: no display; run under xvfb-run\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
