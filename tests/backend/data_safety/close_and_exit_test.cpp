// The two last-chance saves of the window's close and the system's exit request: what each tells the page
// or standard error, when the window may go, and the flag that spares the exit a second save after a good
// close.

#include <gmock/gmock.h>

#include <fstream>

#include "data_safety/data_safety_support.hpp"
#include "data_safety/lifecycle.hpp"
#include "data_safety/save.hpp"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class CloseAndExitTest : public DataSafetyTest {
 protected:
  CloseAndExitTest() { data_safety::exit_backup_done().store(false); }
  ~CloseAndExitTest() override { data_safety::exit_backup_done().store(false); }

  // A location that cannot be written: a regular file where its folder should be.
  std::filesystem::path broken_location() {
    const auto usb = folder("usb");
    std::ofstream(usb) << "not a folder";
    set_backup_paths({usb.string()});
    return usb;
  }
  std::size_t snapshots_in_app_data() const { return snapshot_names(app_data()).size(); }

  data_safety::Lifecycle lifecycle{app, database};
};

TEST_F(CloseAndExitTest, AFailedCloseStaysOpenAndTellsWhyThenAGoodOneSparesTheExitASecondSave) {
  const auto usb = broken_location();
  events.clear();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(lifecycle.on_close_requested()) << "the close is cancelled";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(data_safety::exit_backup_done().load());
  ASSERT_THAT(
      warnings(),
      ElementsAre(StartsWith("Close was cancelled because a backup failed. Your working data is saved. Check the "
                             "locations and close again. Invalid request: The working database is saved. Some data "
                             "safety locations failed:\n" +
                             usb.string() + ": ")));

  std::filesystem::remove(usb);
  events.clear();
  EXPECT_FALSE(lifecycle.on_close_requested()) << "the close proceeds";
  EXPECT_TRUE(data_safety::exit_backup_done().load());
  EXPECT_THAT(warnings(), IsEmpty());
  const auto snapshots = snapshots_in_app_data();
  EXPECT_EQ(snapshots, 2u) << "each close made a snapshot where it could";

  lifecycle.on_exit_requested();
  EXPECT_EQ(snapshots_in_app_data(), snapshots) << "no second save after a good close";
  EXPECT_FALSE(data_safety::exit_backup_done().load());
}

// A working database that cannot be read leaves nothing for any location to do, so a close cancelled for
// it could never succeed; and "Your working data is saved" would be false.
TEST_F(CloseAndExitTest, ACloseThatCannotReadTheWorkingDatabaseLetsTheWindowGoWithTheFailureOnStandardError) {
  const struct {
    const char* what;
    bool app_data_known;
    const char* line;
  } cases[] = {
      {"not a database", true, "Automatic backup on exit failed: Database error: file is not a database\n"},
      {"no application-data folder", false,
       "Automatic backup on exit failed: Application data directory is unavailable\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::create_directories(working_db().parent_path());
    std::ofstream(working_db(), std::ios::trunc) << std::string(4096, 'x');
    AppHandle handle(c.app_data_known ? std::optional(app_data()) : std::nullopt,
                     [this](std::string_view name, const Json& payload) {
                       events.push_back({std::string(name), payload});
                     });
    data_safety::Lifecycle closing(handle, database);
    events.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(closing.on_close_requested()) << c.what << ": the window closes";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.what;
    EXPECT_THAT(warnings(), IsEmpty()) << c.what;
    EXPECT_FALSE(data_safety::exit_backup_done().load()) << c.what;
  }
}

TEST_F(CloseAndExitTest, AFailedExitIsWrittenToStandardErrorOnlyAndTheExitProceeds) {
  broken_location();
  events.clear();
  ::testing::internal::CaptureStderr();
  lifecycle.on_exit_requested();
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              StartsWith("Automatic backup on exit failed: Invalid request: The working database is saved. Some data "
                         "safety locations failed:\n"));
  EXPECT_THAT(warnings(), IsEmpty()) << "nobody is left to see a warning";
}

TEST_F(CloseAndExitTest, AChangeAfterAGoodCloseMakesTheExitSaveAgain) {
  ok("get_settings");
  EXPECT_FALSE(lifecycle.on_close_requested());
  ASSERT_TRUE(write_probe("after close").ok);
  EXPECT_FALSE(data_safety::exit_backup_done().load());
  const auto snapshots = snapshots_in_app_data();
  lifecycle.on_exit_requested();
  EXPECT_EQ(snapshots_in_app_data(), snapshots + 1);
}

}  // namespace
}  // namespace orvo::testing
