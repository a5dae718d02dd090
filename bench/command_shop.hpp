#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string_view>

#include "core/app_handle.hpp"
#include "core/json.hpp"

namespace orvo::bench {

// The large shop in its own application-data folder, with what a command benchmark needs beside it: the
// handle commands run on, and a bare connection to the same file for the plain SQL the command is
// measured against.
class CommandShop {
 public:
  explicit CommandShop(std::string_view folder_name);
  ~CommandShop();
  CommandShop(const CommandShop&) = delete;
  CommandShop& operator=(const CommandShop&) = delete;

  // The command's reply value; a failed command ends the benchmark with its reply on standard error.
  Json command(const char* name, const Json& arguments);

  sqlite3* db() const { return db_; }

 private:
  std::filesystem::path app_data_;
  AppHandle app_;
  Database database_;
  sqlite3* db_ = nullptr;
};

}  // namespace orvo::bench
