/*
 * Makes the large shop under the temporary directory, then serves it two ways: commands through
 * the dispatcher, and one SQLite connection held open beside them. A failed open or command ends
 * the process, so callers get only successful replies.
 */
#include "command_shop.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/dispatcher.hpp"
#include "large_shop.hpp"

namespace orvo::bench {

CommandShop::CommandShop(std::string_view folder_name)
    : app_data_(std::filesystem::temp_directory_path() / folder_name), app_(app_data_, {}) {
  create_large_shop(app_data_);
  const auto path = (app_data_ / "zarn_data" / "zarn.db").string();
  // Without SQLITE_OPEN_CREATE a missing file is an error, so the shop must be made first.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(1);
  }
}

CommandShop::~CommandShop() { sqlite3_close_v2(db_); }

Json CommandShop::command(const char* name, const Json& arguments) {
  auto reply = commands::invoke_handler(app_, database_, name, arguments);
  if (!reply || !reply->ok) {
    std::fprintf(stderr, "%s failed: %s\n", name, reply ? dump_json(reply->value).c_str() : "unknown");
    std::exit(1);
  }
  return std::move(reply->value);
}

}  // namespace orvo::bench
