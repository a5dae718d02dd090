#include "shell/page_recovery.hpp"

#include <glib.h>

#include "shell/page_origin.hpp"

namespace orvo::shell {
namespace {

constexpr int kReloadsAllowed = 3;
constexpr auto kBudgetSpan = std::chrono::minutes(1);

enum Answer { kReload = 1, kClose = 2 };

constexpr const char* kQuestion = "The window keeps stopping";
constexpr const char* kQuestionDetail =
    "Its page stopped several times within a minute, so it was not reloaded again. Everything you saved is "
    "kept; what you typed and had not saved is lost. You can close the program, or reload the window once more.";

}  // namespace

bool ReloadBudget::allows_reload(Clock::time_point now) {
  while (!reloads_.empty() && now - reloads_.front() >= kBudgetSpan) reloads_.pop_front();
  if (reloads_.size() >= kReloadsAllowed) return false;
  reloads_.push_back(now);
  return true;
}

std::string reload_uri(std::string_view shown) {
  std::string uri = std::string(kStartUri) + "?reloaded";
  if (!is_own_page_uri(shown)) return uri;
  // Our own address keeps its fragment after its first '#', as it was written.
  if (const auto hash = shown.find('#'); hash != std::string_view::npos && hash + 1 < shown.size())
    uri += shown.substr(hash);
  return uri;
}

PageRecovery::PageRecovery(WebKitWebView* view, GtkWindow* window, std::function<void()> close)
    : view_(view), window_(window), close_(std::move(close)) {
  ended_handler_ = g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_ended), this);
}

PageRecovery::~PageRecovery() {
  g_signal_handler_disconnect(view_, ended_handler_);
  if (question_) gtk_widget_destroy(question_);
}

// The address is read as the page ends: by the time the owner answers the question, the view no longer
// gives the page it showed.
void PageRecovery::on_ended(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self) {
  auto& recovery = *static_cast<PageRecovery*>(self);
  const char* shown = webkit_web_view_get_uri(view);
  recovery.ended_on_ = reload_uri(shown ? shown : "");
  if (recovery.budget_.allows_reload(ReloadBudget::Clock::now()))
    recovery.reload();
  else
    recovery.ask_owner();
}

void PageRecovery::reload() { webkit_web_view_load_uri(view_, ended_on_.c_str()); }

// Answered in the main loop, as the window's other events are; the window's own close still works meanwhile.
void PageRecovery::ask_owner() {
  if (question_) return;
  question_ =
      gtk_message_dialog_new(window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", kQuestion);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question_), "%s", kQuestionDetail);
  gtk_dialog_add_buttons(GTK_DIALOG(question_), "Reload the window", kReload, "Close the program", kClose, nullptr);
  g_signal_connect(question_, "response", G_CALLBACK(on_answer), this);
  g_signal_connect(
      question_, "destroy",
      G_CALLBACK(+[](GtkWidget*, gpointer self) { static_cast<PageRecovery*>(self)->question_ = nullptr; }), this);
  gtk_widget_show(question_);
}

// A close leaves the question open: the window goes with it, or, when the close is cancelled (a backup
// location failed), the owner chooses again. Dismissed without an answer, it stays.
void PageRecovery::on_answer(GtkDialog*, gint response, gpointer self) {
  auto& recovery = *static_cast<PageRecovery*>(self);
  if (response == kClose) return recovery.close_();
  if (response != kReload) return;
  gtk_widget_destroy(recovery.question_);
  recovery.reload();
}

}  // namespace orvo::shell
