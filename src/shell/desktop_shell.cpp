#include "shell/desktop_shell.hpp"

#include "commands/command_table.hpp"
#include "commands/dispatcher.hpp"
#include "shell/main_window.hpp"
#include "shell/page_bridge.hpp"
#include "shell/page_origin.hpp"
#include "shell/print_hand_off.hpp"
#include "shell/web_view.hpp"

namespace orvo::shell {
namespace {

bool changes_data(std::string_view command) {
  using commands::CommandKind;
  const auto kind = commands::command_table().kind(command);
  return kind == CommandKind::Write || kind == CommandKind::Backup || kind == CommandKind::Restore;
}

}  // namespace

class DesktopShell::Request : public CommandQueue::Job {
 public:
  Request(DesktopShell& shell, std::string command, Json arguments, PageReply reply)
      : shell_(shell),
        command_(std::move(command)),
        arguments_(std::move(arguments)),
        reply_(std::move(reply)),
        lead_(reply_.lead()),
        dialog_(commands::shows_modal_dialog(command_)),
        changes_data_(changes_data(command_)) {
    if (dialog_) shell_.hold_input();
  }

  // A request whose page has gone by the time its turn comes is not run: a reload with long replies in
  // flight would otherwise have the new page wait for all of them. Nor is one that changes no data while a
  // close or an exit waits behind it: its reply is for a page about to go, which may no longer read.
  void run() override {
    if (lead_->page_gone() || (lead_->closing() && !changes_data_)) return;
    auto reply = commands::invoke_handler(shell_.app_, shell_.database_, command_, arguments_);
    // The text too is made here: for a long list it takes longer than the main thread may stand still. Its
    // pieces go to the page as they are made, no more than the bridge's lead ahead of what the page has
    // taken, so that the page parses one while this makes the next and no more waits to be read. The two
    // branches stay apart: a conditional of the reply and a fresh one would copy a long list whole.
    const auto hand_piece = [this](std::string piece) {
      if (!lead_->make_room()) return false;
      shell_.queue_.hand_over([this, piece = std::move(piece)]() mutable { reply_.answer_piece(std::move(piece)); });
      return true;
    };
    std::string text = reply ? reply_text(*reply, hand_piece) : reply_text(commands::command_not_found(command_));
    if (lead_->page_gone()) return;
    shell_.queue_.hand_over([this, text = std::move(text)]() mutable { reply_.answer(std::move(text)); });
    answered_ = true;
    // Leaving, the reply's value is freed here, after its last piece went, while the page reads it: a list
    // of tens of thousands of records takes some 65 ms.
  }

  void deliver() override {
    if (!answered_) reply_.drop();
    if (dialog_) shell_.release_input();
  }

  void interrupt() override { lead_->give_up(); }

 private:
  DesktopShell& shell_;
  std::string command_;
  Json arguments_;
  PageReply reply_;
  std::shared_ptr<PieceLead> lead_;
  bool dialog_;
  bool changes_data_;
  bool answered_ = false;  // by a step the worker handed over
};

class DesktopShell::Close : public CommandQueue::Job {
 public:
  explicit Close(DesktopShell& shell) : shell_(shell) {}
  void run() override { cancelled_ = shell_.lifecycle_.on_close_requested(); }
  void deliver() override { shell_.close_decided(cancelled_); }
  // Whatever the page sent after the close waits until it is decided, and never runs when the window goes.
  bool holds_queue() const override { return true; }

 private:
  DesktopShell& shell_;
  bool cancelled_ = false;
};

class DesktopShell::Exit : public CommandQueue::Job {
 public:
  explicit Exit(DesktopShell& shell) : shell_(shell) {}
  void run() override { shell_.lifecycle_.on_exit_requested(); }
  void deliver() override { shell_.finish(); }
  bool holds_queue() const override { return true; }

 private:
  DesktopShell& shell_;
};

DesktopShell::DesktopShell(std::optional<std::filesystem::path> app_data, const EmbeddedFile& icon,
                           std::function<void()> on_exit)
    : app_(std::move(app_data),
           [this](std::string_view name, const Json& payload) {
             // Raised off the main thread: delivered there, before the reply of the command that raised it.
             if (!queue_.collect(name, payload) && view_) emit_to_page(view_, name, payload);
           }),
      lifecycle_(app_, database_),
      on_exit_(std::move(on_exit)),
      queue_([this](const CommandQueue::Event& event) {
        if (view_) emit_to_page(view_, event.name, event.payload);
      }) {
  view_ = create_page_view([this](std::string command, Json arguments, PageReply reply) {
    take_request(std::move(command), std::move(arguments), std::move(reply));
  });
  window_ = create_main_window(view_, icon);
  install_print_hand_off(view_, print_dialog(window_));
  recovery_ = std::make_unique<PageRecovery>(view_, GTK_WINDOW(window_), [this] { request_close(); });
  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer shell) -> gboolean {
                     static_cast<DesktopShell*>(shell)->request_close();
                     return TRUE;  // the save decides, later
                   }),
                   this);
  webkit_web_view_load_uri(view_, kStartUri);
}

DesktopShell::~DesktopShell() {
  queue_.stop();
  recovery_.reset();
  if (window_) gtk_widget_destroy(window_);
}

void DesktopShell::take_request(std::string command, Json arguments, PageReply reply) {
  queue_.push(std::make_unique<Request>(*this, std::move(command), std::move(arguments), std::move(reply)));
}

void DesktopShell::hold_input() {
  if (input_holds_++ == 0 && window_) gtk_widget_set_sensitive(window_, FALSE);
}

void DesktopShell::release_input() {
  if (--input_holds_ == 0 && window_) gtk_widget_set_sensitive(window_, TRUE);
}

void DesktopShell::request_close() {
  if (closing_ || exiting_) return;
  closing_ = true;
  hold_input();
  set_window_closing(view_, true);
  queue_.push(std::make_unique<Close>(*this));
}

void DesktopShell::request_exit() {
  if (exiting_) return;
  exiting_ = true;
  if (view_) set_window_closing(view_, true);
  queue_.push(std::make_unique<Exit>(*this));
}

void DesktopShell::close_decided(bool cancelled) {
  if (!cancelled) return finish();
  closing_ = false;
  if (!exiting_) set_window_closing(view_, false);
  release_input();
  queue_.resume();
}

// The queue stops first, so that every request still waiting is answered while the view is there.
void DesktopShell::finish() {
  queue_.stop();
  recovery_.reset();
  if (window_) gtk_widget_destroy(window_);
  window_ = nullptr;
  view_ = nullptr;
  if (on_exit_) on_exit_();
}

}  // namespace orvo::shell
