// The location list built from `backup_paths`, the status of every location, the backup command, and the
// texts that name snapshot folders and temporary files.

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "data_safety/timestamps.hpp"
#include "data_safety_support.hpp"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::MatchesRegex;

// Every helper or test here works through the public commands, so the list under test is the one a
// caller receives.
class StatusTest : public DataSafetyTest {
 protected:
  // Runs the command afresh on each call and keeps the order of the reply. The reply is held in a
  // named variable because looping directly over part of a temporary would leave the loop reading
  // a destroyed object.
  std::vector<std::string> listed_locations() {
    std::vector<std::string> listed;
    const Json status = ok("data_safety_status");
    for (const auto& entry : status["locations"]) listed.push_back(entry["location"].get<std::string>());
    return listed;
  }
};

TEST_F(StatusTest, WithoutBackupFoldersTheApplicationDataFolderIsTheOnlyLocation) {
  Json status = ok("data_safety_status");
  EXPECT_EQ(status["primaryFile"], working_db().string());
  ASSERT_EQ(status["locations"].size(), 1u);
  const Json& only = status["locations"][0];
  std::vector<std::string> keys;
  // The match below checks order as well as names, so it needs Json to keep insertion order. A
  // type that sorts its keys would put dataFile first.
  for (const auto& [key, value] : only.items()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("location", "dataFile", "lastSavedAt", "error"));
  EXPECT_EQ(only["location"], app_data().string());
  EXPECT_EQ(only["dataFile"], status["primaryFile"]);
  EXPECT_TRUE(only["lastSavedAt"].is_string());
  EXPECT_EQ(only["error"], Json(nullptr));
}

TEST_F(StatusTest, LocationsAreTrimmedAndEachFolderIsListedOnce) {
  const auto upper = folder("Backup"), lower = folder("backup"), other = folder("copies");
  for (const auto& f : {upper, lower, other}) std::filesystem::create_directories(f);
  // The link gives one existing folder a second name that shares no text with the first, so
  // comparing spellings alone would list it twice.
  std::filesystem::create_directory_symlink(other, folder("link-to-copies"));
  // A sibling of the application data folder whose name differs only in letter case. It must count
  // as a location of its own.
  const std::string app_data_other_case = app_data().parent_path().string() + "/COM.ORVO.CALVEROVESSA";
  std::filesystem::create_directories(app_data_other_case);

  struct Case {
    std::string setting;
    // The locations expected after the application data folder, in listed order and in the
    // spelling that is kept.
    std::vector<std::string> extra;
  };
  // In the third case the lines are "Backup/" with spaces around it, "Backup//", a blank line and
  // "copies" with a carriage return. Trimming removes the spaces and the carriage return, the
  // blank line is skipped, and "Backup//" is dropped as a repeat. The first spelling stays, slash
  // included, which leaves "Backup/" and "copies".
  const std::vector<Case> cases = {
      {"", {}},
      {"\n  \n\t", {}},
      {" " + upper.string() + "/ \n" + upper.string() + "//\n\n" + other.string() + "\r\n",
       {upper.string() + "/", other.string()}},
      // Linux folders that differ only in letter case are two folders, each backed up.
      {upper.string() + "\n" + lower.string(), {upper.string(), lower.string()}},
      // One existing folder under another name is one location.
      {other.string() + "\n" + folder("link-to-copies").string() + "\n" + temp.path().string() + "/./copies",
       {other.string()}},
      {app_data().string() + "/\n" + app_data().parent_path().string() + "/../" +
           app_data().parent_path().filename().string() + "/com.orvo.calverovessa\n" + app_data_other_case,
       {app_data_other_case}},
      {"D:\\Backup\\\nD:\\Backup\\", {"D:\\Backup\\"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    // Each pass overwrites the same key, so the cases do not add up.
    ok("save_settings", {{"settings", {{{"key", "backup_paths"}, {"value", c.setting}}}}});
    std::vector<std::string> expected{app_data().string()};
    expected.insert(expected.end(), c.extra.begin(), c.extra.end());
    EXPECT_THAT(listed_locations(), ElementsAreArray(expected));
  }
}

TEST_F(StatusTest, AFolderNeverWrittenHasNoTimeAndNoErrorUntilASaveFails) {
  const auto fresh = folder("fresh");
  // This save runs while no backup folder is set, so nothing is written to the fresh folder. Done
  // after the insert, it would count as a save to that folder.
  ok("save_settings", {{"settings", {{{"key", "probe"}, {"value", "x"}}}}});
  // Stored without a save, as a settings row written by an older release would be.
  auto db = raw_db();
  ASSERT_TRUE(sqlite::execute(db, "INSERT INTO settings(key, value) VALUES ('backup_paths', ?1)", fresh.string()));
  // Index 0 is the application data folder, so configured folders start at 1. The fresh folder
  // does not exist on disk either, and that alone is not reported as an error.
  Json entry = ok("data_safety_status")["locations"][1];
  EXPECT_EQ(entry["location"], fresh.string());
  EXPECT_EQ(entry["dataFile"], (fresh / "zarn_data" / "zarn.db").string());
  EXPECT_EQ(entry["lastSavedAt"], Json(nullptr));
  EXPECT_EQ(entry["error"], Json(nullptr));
}

// Unlike a fresh absolute folder, a relative one shows its error in the status at once, with no
// save attempted since it was stored.
TEST_F(StatusTest, ARelativeFolderIsNeverReportedAsSaved) {
  ok("save_settings", {{"settings", {{{"key", "probe"}, {"value", "x"}}}}});
  auto db = raw_db();
  ASSERT_TRUE(sqlite::execute(db, "INSERT INTO settings(key, value) VALUES ('backup_paths', 'relative/copies')"));
  Json entry = ok("data_safety_status")["locations"][1];
  EXPECT_EQ(entry["lastSavedAt"], Json(nullptr));
  EXPECT_EQ(entry["error"], "Invalid request: Backup folder must be an absolute path starting with /");
}

// Sets the process's time zone for one scope.
class ScopedTimeZone {
 public:
  // The time zone belongs to the whole process, so code on other threads sees the change too. The
  // old value is copied into a string because setenv may invalidate the pointer that getenv
  // returned.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    // Conversions to local time need not reread TZ by themselves, so tzset applies the new value
    // at once.
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all. That differs from a TZ set to empty text, so the destructor
  // removes the variable in the first case and restores the text in the second.
  std::optional<std::string> previous_;
};

TEST_F(StatusTest, LastSavedAtIsLocalRfc3339TimeWithTheFewestExactFractionDigits) {
  const auto usb = folder("usb");
  // This has to leave a data file in the folder, because utimensat below changes the times of an
  // existing file and does not create one.
  set_backup_paths({usb.string()});
  const auto mirror = usb / "zarn_data" / "zarn.db";
  struct Case {
    // In POSIX zone text the offset is what must be added to local time to reach UTC, so its sign
    // is the reverse of the printed one: "IST-5:30" prints +05:30 and "EST5" prints -05:00.
    const char* zone;
    // The fraction is printed with 0, 3, 6 or 9 digits, whichever is the shortest that loses
    // nothing: 500'000'000 gives .500, and 1'000 needs six digits, .000001.
    long nanos;
    const char* expected;
  };
  // 1700000000 is 2023-11-14 22:13:20 UTC.
  const std::vector<Case> cases = {
      {"IST-5:30", 0, "2023-11-15T03:43:20+05:30"},
      {"IST-5:30", 500'000'000, "2023-11-15T03:43:20.500+05:30"},
      {"IST-5:30", 123'456'000, "2023-11-15T03:43:20.123456+05:30"},
      {"IST-5:30", 1'000, "2023-11-15T03:43:20.000001+05:30"},
      {"IST-5:30", 123'456'789, "2023-11-15T03:43:20.123456789+05:30"},
      {"EST5", 0, "2023-11-14T17:13:20-05:00"},
      {"UTC0", 0, "2023-11-14T22:13:20+00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedTimeZone zone(c.zone);
    const timespec times[2] = {{1'700'000'000, c.nanos}, {1'700'000'000, c.nanos}};
    // Only the file's times change between passes, so a matching reply shows that lastSavedAt is
    // read from the file on each call.
    ASSERT_EQ(::utimensat(AT_FDCWD, mirror.c_str(), times, 0), 0);
    EXPECT_EQ(ok("data_safety_status")["locations"][1]["lastSavedAt"], c.expected);
  }
}

TEST_F(StatusTest, BackupStoresTheFoldersAsSentAndSavesEachOnce) {
  const auto usb = folder("usb");
  // Three spellings of one folder. The setting keeps all three exactly as sent, joined by
  // newlines, while the save treats them as one location.
  Json saved = ok("backup_database", {{"destinations", {usb.string() + "/", " " + usb.string() + " ", usb.string()}}});
  EXPECT_EQ(setting_in(working_db(), "backup_paths"), usb.string() + "/\n " + usb.string() + " \n" + usb.string());
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_THAT(saved[1].get<std::string>(), MatchesRegex(usb.string() + "/zarn_backup/.*/zarn_backup\\.db"));
  EXPECT_EQ(pragma_text(saved[1].get<std::string>(), "quick_check"), "ok");

  // An empty list keeps the stored folders and still saves over them.
  Json again = ok("backup_database", {{"destinations", Json::array()}});
  EXPECT_EQ(setting_in(working_db(), "backup_paths"), usb.string() + "/\n " + usb.string() + " \n" + usb.string());
  EXPECT_EQ(again.size(), 2u);
  // The second backup adds a snapshot folder beside the first instead of replacing it.
  EXPECT_EQ(snapshot_names(usb).size(), 2u);
}

TEST_F(StatusTest, AFailedBackupIsTheCommandsErrorAndTheStatusShowsIt) {
  const auto usb = folder("usb"), bad = folder("bad");
  // A regular file stands where the folder should be, so creating zarn_data beneath it fails with
  // error 20, "Not a directory".
  std::ofstream(bad) << "a file";
  const std::string failure =
      "Invalid request: Cannot create copy folder " + (bad / "zarn_data").string() + ": Not a directory (os error 20)";
  // The failing folder is sent first on purpose: the snapshot in the second one shows that a
  // failure does not stop the remaining locations.
  EXPECT_EQ(error("backup_database", {{"destinations", {bad.string(), usb.string()}}}),
            "Invalid request: The working database is saved. Some data safety locations failed:\n" + bad.string() +
                ": " + failure);
  EXPECT_EQ(snapshot_names(usb).size(), 1u) << "the locations that could be written have their snapshot";
  Json locations = ok("data_safety_status")["locations"];
  // The folders were stored although the command failed, so the status lists them in the order
  // sent: the bad one at 1, the good one at 2.
  EXPECT_EQ(locations[1]["error"], failure);
  EXPECT_EQ(locations[1]["lastSavedAt"], Json(nullptr));
  EXPECT_EQ(locations[2]["error"], Json(nullptr));
  EXPECT_TRUE(locations[2]["lastSavedAt"].is_string());
  EXPECT_TRUE(events.empty()) << "the backup command reports its failure as its reply";
}

TEST(TimestampText, NamesSortByTimeAndReadBackOnlyWhole) {
  const auto when = std::chrono::system_clock::now();
  const std::string text = data_safety::timestamp_text(when);
  EXPECT_THAT(text, MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{9}"));
  // Fields have a fixed width, are padded with zeros and run from year to nanosecond, so comparing
  // the texts as strings compares the times. One nanosecond is the smallest step that must show.
  EXPECT_LT(text, data_safety::timestamp_text(when + std::chrono::nanoseconds(1)));
  EXPECT_TRUE(data_safety::is_timestamp_text(text));
  // In turn: a day, month, hour and minute out of range, a fraction with eight and with ten
  // digits, a wrong separator, a letter among the digits, and a plain word.
  for (const char* bad :
       {"2024-02-30_10-00-00-000000000", "2024-13-01_10-00-00-000000000", "2024-01-01_24-00-00-000000000",
        "2024-01-01_10-60-00-000000000", "2024-01-01_10-00-00-00000000", "2024-01-01_10-00-00-0000000000",
        "2024-01-01 10-00-00-000000000", "2024-01-01_10-00-00-00000000a", "backup"})
    EXPECT_FALSE(data_safety::is_timestamp_text(bad)) << bad;
  // 2024 is a leap year, so 29 February is valid here, with every time field at its highest value.
  EXPECT_TRUE(data_safety::is_timestamp_text("2024-02-29_23-59-59-999999999"));
}

TEST(TimestampText, TwoSuffixesInARowDifferByTheCounter) {
  const std::string first = data_safety::unique_temp_suffix(), second = data_safety::unique_temp_suffix();
  // The timestamp contains dashes itself, so the counter is what follows the last one:
  // "2024-01-01_10-00-00-000000000-7" gives 7.
  const auto counter = [](const std::string& suffix) { return std::stoull(suffix.substr(suffix.rfind('-') + 1)); };
  EXPECT_TRUE(data_safety::is_timestamp_text(first.substr(0, first.rfind('-'))));
  // This exact step holds only while nothing else asks for a suffix between the two calls.
  EXPECT_EQ(counter(second), counter(first) + 1);
}

}  // namespace
}  // namespace orvo::testing
