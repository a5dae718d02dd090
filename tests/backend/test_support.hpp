#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/dispatcher.hpp"
#include "core/app_handle.hpp"
#include "core/json.hpp"
#include "database/sqlite.hpp"

namespace orvo::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A copy of a JSON object with one key set to a value, or with one key removed.
Json with(Json object, const std::string& key, Json value);
Json without(Json object, const std::string& key);

// Sets the process time zone for the life of the object (POSIX zone texts need no zone database).
class PinnedTimeZone {
 public:
  explicit PinnedTimeZone(const char* zone);
  PinnedTimeZone(const PinnedTimeZone&) = delete;
  PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;
  ~PinnedTimeZone();
  // A zone whose calendar date differs from the UTC date at this moment, so that a local date used where
  // a UTC one belongs shows.
  static const char* away_from_utc_date();

 private:
  std::optional<std::string> previous_;
};

struct Event {
  std::string name;
  Json payload;
};

// Drives the back end the way the page does: a command name and a JSON argument object in, JSON out,
// against a real database in a temporary application-data folder.
class BackendTest : public ::testing::Test {
 protected:
  BackendTest();

  const std::filesystem::path& app_data() const { return app_data_; }
  std::filesystem::path working_db() const { return app_data_ / "zarn_data" / "zarn.db"; }

  // The owner and business profile of a shop that bills with GST, as the registration screen sends them.
  static Json owner_registration() {
    return {{"ownerName", "Asha Menon"}, {"firmName", "Menon Mobile Care"},
            {"address", "Kochi"},        {"phone", "9847000000"},
            {"username", "owner"},       {"password", ""},
            {"gstEnabled", true},        {"gstin", "32ABCDE1234F1Z5"}};
  }

  commands::Reply call(std::string_view command, const Json& arguments = Json::object());
  // The reply value of a command that must succeed.
  Json ok(std::string_view command, const Json& arguments = Json::object());
  // The error text of a command that must fail.
  std::string error(std::string_view command, const Json& arguments = Json::object());

  // A plain connection to the working database, for looking at what the commands stored.
  sqlite::Connection raw_db() const;
  // The single value a query returns, as JSON (null, integer, real or text).
  Json scalar(const std::string& sql) const;

  std::vector<Event> events;
  TempDir temp;
  std::filesystem::path app_data_;
  AppHandle app;
  Database database;
};

}  // namespace orvo::testing
