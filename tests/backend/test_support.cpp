/*
 * Gives each test a temporary folder with the application data inside, and runs commands against
 * it through the dispatcher. ok and error both go through call and check the outcome they expect,
 * while raw_db and scalar open connections of their own to the same file. That file must exist
 * first, so a command has to create it before they are used.
 */
#include "test_support.hpp"

#include <cstdlib>
#include <ctime>

namespace orvo::testing {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvo-test-XXXXXX";
  // mkdtemp writes the unique name over the six X's in place, so path_ is taken from pattern
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload reports a failure instead of throwing, which in a destructor would end
  // the process.
  std::filesystem::remove_all(path_, ignored);
}

Json with(Json object, const std::string& key, Json value) {
  object[key] = std::move(value);
  return object;
}

Json without(Json object, const std::string& key) {
  object.erase(key);
  return object;
}

PinnedTimeZone::PinnedTimeZone(const char* zone) {
  // Copied before setenv, which may invalidate the pointer; previous_ stays empty when TZ was
  // unset, so the destructor can unset it again.
  if (const char* old = std::getenv("TZ")) previous_ = old;
  setenv("TZ", zone, 1);
  tzset();
}

PinnedTimeZone::~PinnedTimeZone() {
  if (previous_)
    setenv("TZ", previous_->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

const char* PinnedTimeZone::away_from_utc_date() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // At 09:00 UTC it is 21:00 the day before in WEST+12; at 15:00 UTC it is 04:00 the day after in
  // EAST-13.
  gmtime_r(&now, &utc);
  // Twelve hours behind before noon UTC is yesterday there; thirteen ahead after noon is tomorrow.
  return utc.tm_hour < 12 ? "WEST+12" : "EAST-13";
}

// Relies on the member order in the class: temp comes before app_data_ and app, so the folder
// exists first and is removed after they are gone.
BackendTest::BackendTest()
    : app_data_(temp.path() / "appdata" / "com.orvo.calverovessa"),
      app(app_data_, [this](std::string_view name, const Json& payload) {
        events.push_back({std::string(name), payload});
      }) {}

commands::Reply BackendTest::call(std::string_view command, const Json& arguments) {
  auto reply = commands::invoke_handler(app, database, command, arguments);
  return reply ? *reply : commands::command_not_found(command);
}

Json BackendTest::ok(std::string_view command, const Json& arguments) {
  auto reply = call(command, arguments);
  EXPECT_TRUE(reply.ok) << command << " failed: " << dump_json(reply.value);
  return reply.value;
}

std::string BackendTest::error(std::string_view command, const Json& arguments) {
  auto reply = call(command, arguments);
  EXPECT_FALSE(reply.ok) << command << " succeeded: " << dump_json(reply.value);
  EXPECT_TRUE(reply.value.is_string()) << dump_json(reply.value);
  return reply.value.is_string() ? reply.value.get<std::string>() : dump_json(reply.value);
}

sqlite::Connection BackendTest::raw_db() const {
  // Without SQLITE_OPEN_CREATE a missing database is an error, not a new empty file.
  auto connection = sqlite::Connection::open(working_db(), SQLITE_OPEN_READWRITE);
  if (!connection) throw std::runtime_error(connection.error().display());
  return std::move(*connection);
}

Json BackendTest::scalar(const std::string& sql) const {
  auto connection = raw_db();
  auto value = sqlite::query_one(connection, sql, [](sqlite::RowReader& row) -> Json {
    switch (row.type(0)) {
      case SQLITE_INTEGER:
        return row.i64(0);
      case SQLITE_FLOAT:
        return row.f64(0);
      case SQLITE_TEXT:
        return row.text(0);
      default:
        return nullptr;
    }
  });
  if (!value) throw std::runtime_error(value.error().display());
  return *value;
}

}  // namespace orvo::testing
