#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/app_handle.hpp"
#include "data_safety/lifecycle.hpp"
#include "shell/command_queue.hpp"
#include "shell/embedded_files.hpp"
#include "shell/page_bridge.hpp"
#include "shell/page_recovery.hpp"

namespace orvo::shell {

// The program's window on its page, with the back end behind it. The page's commands run on the command
// queue's worker, one at a time in the order sent, so the window goes on drawing while a save, a PDF or a
// file dialog takes its time; the close-time and exit-time saves queue behind them. While a file dialog is
// open, or a close waits for its save, the window takes no input. Made and used on the main thread.
class DesktopShell {
 public:
  // Opens the window and loads the page. `on_exit` runs once the window has gone and the program may end.
  DesktopShell(std::optional<std::filesystem::path> app_data, const EmbeddedFile& icon, std::function<void()> on_exit);
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;
  // Waits for the command in progress, then closes the window without a save.
  ~DesktopShell();

  GtkWidget* window() const { return window_; }
  WebKitWebView* view() const { return view_; }

  // The owner's close (the window's close button): the close-time save decides whether the window goes. A
  // second close while one waits changes nothing. Whatever the page does meanwhile (stopped, busy, gone),
  // the close comes within the time of the command in progress: no reply waits for the page any longer,
  // and what only reads is not run.
  void request_close();
  // The system's request to end (SIGTERM, SIGINT, SIGHUP): the exit-time save once, then the end, as soon
  // as a close would come.
  void request_exit();

 private:
  class Request;
  class Close;
  class Exit;

  void take_request(std::string command, Json arguments, PageReply reply);
  void hold_input();
  void release_input();
  void close_decided(bool cancelled);
  void finish();

  Database database_;
  AppHandle app_;
  data_safety::Lifecycle lifecycle_;
  std::function<void()> on_exit_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  int input_holds_ = 0;
  bool closing_ = false;
  bool exiting_ = false;
  // The page back when its web process ends.
  std::unique_ptr<PageRecovery> recovery_;
  // Last, so that it stops, and its worker ends, before anything the worker uses goes.
  CommandQueue queue_;
};

}  // namespace orvo::shell
