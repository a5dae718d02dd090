#pragma once

#include <expected>
#include <string>

#include "core/app_error.hpp"
#include "shell/embedded_files.hpp"

namespace orvo::shell {

// What the program carries for its window: the start page and the icon among the embedded files.
struct AppContext {
  const EmbeddedFile* start_page;
  const EmbeddedFile* icon;
};

// Fails when the program lacks a file of its page or the start page cannot be read.
Result<AppContext> build_app_context();

// How building the context on its own thread went wrong: the thread could not be made, or the build failed.
struct ContextFailure {
  bool thread_not_created;
  std::string message;
};

// Builds the context on a thread of its own with an 8 MiB stack and waits for it.
std::expected<AppContext, ContextFailure> build_app_context_on_own_thread();

}  // namespace orvo::shell
