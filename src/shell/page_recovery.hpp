#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace orvo::shell {

// How often a page whose web process ends is loaded again: three times within a minute. A page that keeps
// ending (a fault that comes back as it draws) is then no longer reloaded in a loop but put to the owner.
class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  // An end of the page at `now`: true when it may be reloaded, which then counts.
  bool allows_reload(Clock::time_point now);

 private:
  std::deque<Clock::time_point> reloads_;
};

// Where a page that ended loads again: the application's page on the page it showed, which the page keeps
// as its address's fragment, marked "?reloaded" so that it tells the owner why.
std::string reload_uri(std::string_view shown);

// Brings the window's page back when its web process ends, for whatever reason (a crash, a kill, the
// system's memory limit), within the budget above; past it, a message offers to reload once more or to
// close, which `close` carries out as the window's own close does. What the page had sent is the bridge's
// affair (a command that began finishes with its save). Made and used on the main thread.
class PageRecovery {
 public:
  PageRecovery(WebKitWebView* view, GtkWindow* window, std::function<void()> close);
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;
  ~PageRecovery();

 private:
  static void on_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void on_answer(GtkDialog* dialog, gint response, gpointer self);
  void reload();
  void ask_owner();

  WebKitWebView* view_;
  GtkWindow* window_;
  std::function<void()> close_;
  ReloadBudget budget_;
  gulong ended_handler_ = 0;
  GtkWidget* question_ = nullptr;
  std::string ended_on_;  // where the page that ended loads again
};

}  // namespace orvo::shell
