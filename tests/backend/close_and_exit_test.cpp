// The two last-chance saves of the window's close and the application's exit: what each tells the page,
// and the flag that spares the exit a second save after a good close.

#include <gmock/gmock.h>

#include <fstream>

#include "data_safety/data_safety_support.hpp"
#include "data_safety/save.hpp"
#include "shell/lifecycle.hpp"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Calls the close and exit handlers directly and watches three things: the returned flag, the
// warnings sent to the page, and the number of snapshots in the app data folder. The two return
// values have opposite senses: true from on_close_requested means the close is cancelled, while
// true from on_exit_requested means the exit goes ahead. The handlers share the exit_backup_done
// flag, which outlives a single test, so the fixture clears it before and after each one.
class CloseAndExitTest : public DataSafetyTest {
 protected:
  CloseAndExitTest() { data_safety::exit_backup_done().store(false); }
  ~CloseAndExitTest() override { data_safety::exit_backup_done().store(false); }

  // A location that cannot be written: a regular file where its folder should be.
  std::filesystem::path broken_location() {
    // Writing a plain file at the path makes the location fail, and removing that file later is
    // enough to make it usable again.
    const auto usb = folder("usb");
    std::ofstream(usb) << "not a folder";
    set_backup_paths({usb.string()});
    return usb;
  }
  std::size_t snapshots_in_app_data() const { return snapshot_names(app_data()).size(); }

  shell::Lifecycle lifecycle{app, database};
};

TEST_F(CloseAndExitTest, AFailedCloseStaysOpenAndTellsWhyThenAGoodOneSparesTheExitASecondSave) {
  const auto usb = broken_location();
  // Drops the events of the setup, so that the warnings checked below come from the close alone.
  events.clear();
  EXPECT_TRUE(lifecycle.on_close_requested()) << "the close is cancelled";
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
  EXPECT_TRUE(warnings().empty());
  const auto snapshots = snapshots_in_app_data();
  // The failed close counts too: one bad location doesn't stop the snapshot in app data.
  EXPECT_EQ(snapshots, 2u) << "each close made a snapshot where it could";

  EXPECT_TRUE(lifecycle.on_exit_requested(false));
  EXPECT_EQ(snapshots_in_app_data(), snapshots) << "no second save after a good close";
  // The exit uses the flag up, so a later exit would save again.
  EXPECT_FALSE(data_safety::exit_backup_done().load());
}

TEST_F(CloseAndExitTest, AFailedExitIsWrittenToStandardErrorAndPreventedOnlyWhileAWindowRemains) {
  broken_location();
  events.clear();
  ::testing::internal::CaptureStderr();
  // The argument tells whether a window remains. With one open, the failure goes both to standard
  // error and to the page.
  EXPECT_FALSE(lifecycle.on_exit_requested(true)) << "the exit is prevented";
  const std::string line = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(line, StartsWith("Automatic backup on exit failed: Invalid request: The working database is saved."));
  ASSERT_THAT(warnings(),
              ElementsAre(StartsWith("Close was cancelled because a backup failed. Your working data is "
                                     "saved. Check the locations and try closing again. Invalid request: ")));

  events.clear();
  ::testing::internal::CaptureStderr();
  // The location is still broken, but with no window the exit proceeds, and standard error is the
  // only place the failure shows.
  EXPECT_TRUE(lifecycle.on_exit_requested(false)) << "with no window left nobody could see the warning";
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("Automatic backup on exit failed: "));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(CloseAndExitTest, AChangeAfterAGoodCloseMakesTheExitSaveAgain) {
  ok("get_settings");
  EXPECT_FALSE(lifecycle.on_close_requested());
  ASSERT_TRUE(write_probe("after close").ok);
  // A write after the close clears the flag, because the snapshot made by that close no longer
  // holds the latest data.
  EXPECT_FALSE(data_safety::exit_backup_done().load());
  const auto snapshots = snapshots_in_app_data();
  EXPECT_TRUE(lifecycle.on_exit_requested(true));
  // Exactly one more snapshot: the exit did its own save, and since that succeeded it was let
  // through even with a window open.
  EXPECT_EQ(snapshots_in_app_data(), snapshots + 1);
}

}  // namespace
}  // namespace orvo::testing
