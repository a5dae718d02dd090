/*
 * Checks how a command arrives at its working database. An existing one is used as it stands;
 * otherwise an older release's file is copied under a temporary name and renamed into place, and
 * with neither present a new database is created. Most tests lay out files first and then run a
 * command, because it is the command that opens or migrates the database. They judge the result by
 * the business name read back, or the error text, and by what remains in the data folder. One test
 * replaces the shared file operations to interfere just before the rename, and the last one checks
 * the suffix generator on its own.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "data_safety/copies.hpp"
#include "data_safety/file_ops.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WorkingPathTest : public BackendTest {
 protected:
  fs::path legacy() const { return app_data() / "service_centre_production_v5.db"; }

  // A database of the earlier release, in WAL mode as it was used, holding one recognisable setting.
  void write_legacy(const std::string& business_name) {
    // No command has run yet, so the folder may be missing, and SQLite creates a file but not its
    // parent folders.
    fs::create_directories(app_data());
    auto connection = sqlite::Connection::open(legacy(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(connection);
    ASSERT_TRUE(
        connection->execute_batch("PRAGMA journal_mode=WAL; CREATE TABLE settings (key TEXT PRIMARY KEY, "
                                  "value TEXT NOT NULL, updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);"));
    ASSERT_TRUE(
        sqlite::execute(*connection, "INSERT INTO settings(key, value) VALUES('business_name', ?1)", business_name));
  }

  // Running the command is also what triggers the creation or migration of the database, so the
  // first call in a test is the step under test. The result is empty when the setting is absent.
  std::string business_name() {
    for (const auto& setting : ok("get_settings"))
      if (setting["key"] == "business_name") return setting["value"];
    return {};
  }

  // The iterator throws if the data folder does not exist, so an empty set means that the folder
  // is there with nothing in it.
  std::set<std::string> data_folder_entries() const {
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(working_db().parent_path()))
      entries.insert(entry.path().filename());
    return entries;
  }
};

TEST_F(WorkingPathTest, FirstCommandCreatesTheFoldersAndAnEmptyDatabase) {
  EXPECT_FALSE(fs::exists(app_data()));
  EXPECT_EQ(business_name(), "Orvo Service Centre");
  EXPECT_TRUE(fs::is_regular_file(working_db()));
  EXPECT_FALSE(fs::exists(legacy()));
}

TEST_F(WorkingPathTest, LegacyDatabaseIsCopiedOnceAndLeftUnchanged) {
  write_legacy("Old Shop");
  // Taken before the first command, so that the later comparison covers everything the migration
  // does to the legacy file.
  const std::string before = read_bytes(legacy());
  EXPECT_EQ(business_name(), "Old Shop");
  EXPECT_EQ(read_bytes(legacy()), before);
  for (const auto& name : data_folder_entries())
    EXPECT_THAT(name, ::testing::Not(::testing::StartsWith(".zarn-migrate-")));

  // Later openings use the working copy: a change there is not overwritten from the legacy file.
  ok("save_settings", {{"settings", {{{"key", "business_name"}, {"value", "New Shop"}}}}});
  // The legacy file still says "Old Shop", so a second migration would bring that name back.
  EXPECT_EQ(business_name(), "New Shop");
}

TEST_F(WorkingPathTest, WithBothPresentTheLegacyFileIsIgnored) {
  write_legacy("Old Shop");
  fs::create_directories(working_db().parent_path());
  {
    // The inner block ends the connection's life before the command opens the same file.
    auto connection = sqlite::Connection::open(working_db(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(
        connection->execute_batch("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, "
                                  "updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);"
                                  "INSERT INTO settings(key, value) VALUES('business_name', 'Current Shop');"));
  }
  EXPECT_EQ(business_name(), "Current Shop");
}

TEST_F(WorkingPathTest, LegacyFileThatIsNotADatabaseFailsEveryCommandUntilFixed) {
  fs::create_directories(app_data());
  // The file is not empty and lacks the header SQLite looks for, so it is refused as "not a
  // database". An empty file would not do, since SQLite accepts one as a new database.
  std::ofstream(legacy()) << std::string(4096, 'z');
  // The second attempt matters: a working file left by the first would count as present, and the
  // legacy file would then be ignored for good.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(error("get_settings"), "Database error: file is not a database");
    EXPECT_FALSE(fs::exists(working_db()));
    EXPECT_TRUE(data_folder_entries().empty()) << "the temporary copy and its companions are removed";
  }
  // The unreadable file has to go first, or write_legacy would open it instead of creating a new
  // database.
  fs::remove(legacy());
  write_legacy("Recovered Shop");
  EXPECT_EQ(business_name(), "Recovered Shop");
}

TEST_F(WorkingPathTest, FailuresOfThePathAreReportedAsTheirTexts) {
  struct Case {
    std::string name;
    // Receives the working path inside a folder that does not exist yet, so each case creates the
    // parents it needs.
    std::function<void(const fs::path& working)> arrange;
    // Only the start of the error text, as the rest can hold details such as a path.
    std::string expected;
  };
  const std::vector<Case> cases = {
      // A directory at the working path counts as present; SQLite then cannot open it.
      {"directory", [](const fs::path& working) { fs::create_directories(working); },
       "Database error: unable to open database file: "},
      // Anything but "no such file" while reading the entry fails the call instead of copying over it.
      {"symlink loop",
       [](const fs::path& working) {
         fs::create_directories(working.parent_path());
         // A link that points to itself can never be resolved, so reading it gives error 40, which
         // is not the same as finding nothing there.
         fs::create_symlink(working, working);
       },
       "Invalid request: Too many levels of symbolic links (os error 40)"},
      {"file as data folder",
       [](const fs::path& working) {
         fs::create_directories(working.parent_path().parent_path());
         // The data folder's own name is taken by a regular file, so no working file can exist or
         // be created beneath it.
         std::ofstream(working.parent_path()) << "not a folder";
       },
       "Invalid request: "},
  };
  for (const auto& c : cases) {
    // A new folder and handle for each case keep one broken layout from affecting the next.
    TempDir folder;
    const auto data = folder.path() / "appdata";
    AppHandle handle(data, {});
    const auto working = data / "zarn_data" / "zarn.db";
    c.arrange(working);
    auto reply = commands::invoke_handler(handle, database, "get_settings", Json::object());
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok) << c.name;
    EXPECT_THAT(reply->value.get<std::string>(), ::testing::StartsWith(c.expected)) << c.name;
  }

  // With no application data folder there is no path to try, and the message comes without the
  // "Invalid request: " prefix of the cases above.
  AppHandle without_folder(std::nullopt, {});
  auto reply = commands::invoke_handler(without_folder, database, "get_settings", Json::object());
  EXPECT_EQ(reply->value, "Application data directory is unavailable");
}

// Puts a working database in place just before the legacy copy's rename, as another program might.
class WorkingDatabaseAppearsBeforeRename : public data_safety::FileOps {
 public:
  // The other database is created at the target first, and only then does the real operation run,
  // so it finds the name taken. Its result is passed on unchanged, which leaves the handling of
  // the collision to the code under test.
  data_safety::FileResult<void> rename_no_replace(const fs::path& from, const fs::path& to) override {
    auto connection = sqlite::Connection::open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    (void)connection->execute_batch(
        "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, "
        "updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);"
        "INSERT INTO settings(key, value) VALUES('business_name', 'Appeared Meanwhile');");
    return FileOps::rename_no_replace(from, to);
  }
};

TEST_F(WorkingPathTest, LegacyCopyNeverReplacesAWorkingDatabaseThatAppearedMeanwhile) {
  write_legacy("Old Shop");
  WorkingDatabaseAppearsBeforeRename ops;
  // The pointer refers to a local object, so it has to be reset before this test ends. The name is
  // read in between and checked afterwards, so the replacement is in place for that one command
  // only.
  data_safety::set_file_ops(&ops);
  const std::string name = business_name();
  data_safety::set_file_ops(nullptr);
  // Losing the race is not an error for the caller: the command succeeds and reads the database
  // that got there first.
  EXPECT_EQ(name, "Appeared Meanwhile");
  for (const auto& entry : data_folder_entries())
    EXPECT_THAT(entry, ::testing::Not(::testing::StartsWith(".zarn-migrate-")));
}

TEST(UniqueTempSuffix, IsLocalTimeToTheNanosecondWithACounter) {
  // Checks the shape only, with the counter as one or more digits after the nine of the fraction;
  // it would accept a month of 13.
  const std::regex shape(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}-\d{9}-\d+)");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string suffix = data_safety::unique_temp_suffix();
    EXPECT_TRUE(std::regex_match(suffix, shape)) << suffix;
    // The insert reports false for a repeat. The counter keeps suffixes apart even when two calls
    // read the same clock value.
    EXPECT_TRUE(seen.insert(suffix).second);
  }
}

}  // namespace
}  // namespace orvo::testing
