// The test host: the back end without a window, speaking JSON lines on standard input and output.
//   request  {"id":1,"cmd":"get_settings","args":{}}
//   reply    {"id":1,"ok":<value>}  or  {"id":1,"error":<value>}
//   event    {"event":"zarn-data-safety-warning","payload":<value>}, written before the reply of the
//            command that raised it.
// The application-data folder comes from XDG_DATA_HOME, as in the application.

#include <cstdio>
#include <iostream>
#include <string>

#include "commands/dispatcher.hpp"
#include "core/json.hpp"
#include "platform/folders.hpp"

namespace {

void write_line(const orvo::Json& line) {
  std::cout << orvo::dump_json(line) << '\n';
  std::cout.flush();
}

orvo::Json answer(const orvo::AppHandle& app, orvo::Database& database, const std::string& line) {
  auto request = orvo::parse_request(line);
  if (!request) return {{"id", nullptr}, {"error", "request is not JSON: " + request.error()}};
  const orvo::Json id = request->is_object() && request->contains("id") ? (*request)["id"] : orvo::Json(nullptr);
  if (!request->is_object() || !request->contains("cmd") || !(*request)["cmd"].is_string())
    return {{"id", id}, {"error", "request has no command name \"cmd\""}};
  const auto& command = (*request)["cmd"].get_ref<const std::string&>();
  const orvo::Json arguments = request->contains("args") ? (*request)["args"] : orvo::Json::object();
  auto reply = orvo::commands::invoke_handler(app, database, command, arguments);
  if (!reply) reply = orvo::commands::command_not_found(command);
  return {{"id", id}, {reply->ok ? "ok" : "error", std::move(reply->value)}};
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  orvo::AppHandle app(orvo::platform::application_data_dir(), [](std::string_view name, const orvo::Json& payload) {
    write_line({{"event", name}, {"payload", payload}});
  });
  orvo::Database database;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    write_line(answer(app, database, line));
  }
  return 0;
}
