#pragma once

// The handler a screen's test in the real window gives the page's bridge: every request answered at once by
// the real command dispatcher on the test's own back end, on the main thread, so the test can run script and
// look at the page between replies without a worker thread of its own.

#include <string>
#include <utility>

#include "commands/dispatcher.hpp"
#include "core/json.hpp"
#include "shell/page_bridge.hpp"

namespace orvo::testing {

inline shell::RequestHandler dispatcher_answers(AppHandle& app, Database& database) {
  return [&app, &database](std::string command, Json arguments, shell::PageReply reply) {
    auto answer = commands::invoke_handler(app, database, command, arguments);
    reply.answer(answer ? std::move(*answer) : commands::command_not_found(command));
  };
}

}  // namespace orvo::testing
