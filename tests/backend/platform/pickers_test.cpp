// The file and folder pickers and the CSV save, with a stand-in zenity that records how it was started and
// answers as told.

#include <gmock/gmock.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>

#include "platform/fakes.hpp"
#include "platform/process.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Hands the folder back so that a member initializer can create it before the next member needs
// it.
fs::path made(const fs::path& folder) {
  fs::create_directories(folder);
  return folder;
}

// Gives each test a display that can be found, so that a failure comes from what the test itself
// changes. The order of the members matters: the runtime folder must exist before the server binds
// its socket there, and the variables are put back before the server stops.
class PickersTest : public BackendTest {
 protected:
  fs::path bin() const { return temp.path() / "bin"; }
  fs::path chosen_csv() const { return temp.path() / "chosen" / "report.csv"; }

  // Each command fails with its sentence, none taken for a cancel.
  void expect_each_command_fails() {
    EXPECT_EQ(error("browse_backup_file"), "Invalid request: Could not open file browser");
    EXPECT_EQ(error("browse_backup_folder"), "Invalid request: Could not open folder browser");
    EXPECT_EQ(error("export_csv", {{"filename", "a.csv"}, {"content", "x"}}),
              "Invalid request: Could not open the CSV save window");
  }

  // A display for the dialogs: something listens where WAYLAND_DISPLAY points.
  const fs::path runtime_dir_ = made(temp.path() / "run");
  // The whole path must fit in a Unix socket address, so a very long temporary folder makes this
  // constructor throw.
  FakeDisplayServer wayland_{(runtime_dir_ / "wayland-orvo").string()};
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", runtime_dir_.string()};
  ScopedEnv wayland_display_{"WAYLAND_DISPLAY", "wayland-orvo"};
  // Removes the DISPLAY of the machine running the tests, which leaves the Wayland socket as the
  // one display to find.
  ScopedEnv display_{"DISPLAY", std::nullopt};
};

// One way for zenity to end and what the three commands make of it. An expected answer is the
// chosen path, null for a cancel, or the error sentence.
struct Outcome {
  std::string label;
  std::string output;
  int exit_code;
  Json expected_file;    // browse_backup_file's answer
  Json expected_folder;  // browse_backup_folder's answer
  Json expected_csv;     // export_csv's answer
};

// Exit status 0 with a path is a choice, 0 with a blank line or 1 with any output is a cancel, and
// the other statuses tried, 5 and 255, are failures.
TEST_F(PickersTest, EachCommandAnswersTheChoiceNullOnCancelAndItsSentenceOtherwise) {
  fs::create_directories(chosen_csv().parent_path());
  // The fake prints the same path whichever dialog is asked for, so one value serves all three
  // commands.
  const Json csv_path = chosen_csv().string();
  const std::vector<Outcome> outcomes = {
      {"chosen", chosen_csv().string() + "\n", 0, csv_path, csv_path, csv_path},
      {"cancelled", "", 1, nullptr, nullptr, nullptr},
      // The exit status decides, not the output: a cancel that printed something is still a cancel.
      {"cancelled with output", chosen_csv().string() + "\n", 1, nullptr, nullptr, nullptr},
      {"chosen nothing", "\n", 0, nullptr, nullptr, nullptr},
      {"failing", "", 255, "Invalid request: Could not open file browser",
       "Invalid request: Could not open folder browser", "Invalid request: Could not open the CSV save window"},
      {"timed out", "", 5, "Invalid request: Could not open file browser",
       "Invalid request: Could not open folder browser", "Invalid request: Could not open the CSV save window"},
  };
  for (const auto& outcome : outcomes) {
    SCOPED_TRACE(outcome.label);
    // Built anew in each round on the same folder; add_recording overwrites the script and its
    // output file, so nothing carries over from the round before.
    FakePrograms fakes(bin());
    fakes.add_recording("zenity", outcome.output, outcome.exit_code);
    // Returns the reply's value, whether it is a result or an error, so one table can hold both.
    // The prefix of the text tells which it should be, and the reply's own flag must agree.
    const auto answer = [&](std::string_view command, const Json& arguments) {
      auto reply = call(command, arguments);
      const bool failure = reply.value.is_string() && reply.value.get<std::string>().starts_with("Invalid request: ");
      EXPECT_EQ(reply.ok, !failure) << command;
      return reply.value;
    };
    // Removes the file an earlier round may have written, so the check below speaks for this
    // round.
    fs::remove(chosen_csv());
    EXPECT_EQ(answer("browse_backup_file", Json::object()), outcome.expected_file);
    EXPECT_EQ(answer("browse_backup_folder", Json::object()), outcome.expected_folder);
    EXPECT_EQ(answer("export_csv", {{"filename", "report.csv"}, {"content", "a,b\n"}}), outcome.expected_csv);
    // True on both sides for the "chosen" row and false on both for the others.
    EXPECT_EQ(fs::exists(chosen_csv()), outcome.expected_csv == csv_path) << "a file is written only for a choice";
  }
  EXPECT_FALSE(fs::exists(app_data())) << "the pickers never create the database";
}

// The command must finish when zenity itself does.
TEST_F(PickersTest, AHelperTheDialogLeftRunningDoesNotHoldTheCommand) {
  FakePrograms fakes(bin());
  // The helper inherits zenity's standard output and keeps it open after zenity has answered.
  fakes.add("zenity", "/bin/sleep 30 &\necho /backups/shop.db\nexit 0");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ok("browse_backup_file"), "/backups/shop.db");
  // Reading until the output is closed would take the helper's 30 seconds. A limit of five tells
  // the two apart and still leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// The fakes folder is empty and is all that PATH holds, so zenity is missing even where it is
// installed. The fixture's display is there, so it cannot be the cause.
TEST_F(PickersTest, NoZenityIsTheCommandsSentenceNotACancel) {
  FakePrograms only_fakes(bin(), /*keep_system_path=*/false);
  expect_each_command_fails();
}

// Tries the ways a display can be named, with a zenity that would answer at once. A command that
// fails without leaving a record shows that the display was checked before zenity was started.
TEST_F(PickersTest, WithoutADisplayToShowItOnNoDialogIsStartedAndEachCommandFails) {
  FakePrograms fakes(bin());
  fakes.add_recording("zenity", "/backups/shop.db\n", 0);
  // Kept for the whole test. Its number is known only at run time, so the table takes it from
  // display().
  const auto x11 = FakeDisplayServer::x11();
  // A socket file whose server has gone: bound, never listened on, closed.
  sockaddr_un stale{.sun_family = AF_UNIX, .sun_path = {}};
  const std::string stale_path = (runtime_dir_ / "wayland-stale").string();
  std::copy(stale_path.begin(), stale_path.end(), stale.sun_path);
  const int stale_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // The full size of the struct will do here because a path in the file system ends at its first
  // NUL. Closing the socket leaves its file in place, so the name exists but a connection is
  // refused.
  ASSERT_EQ(::bind(stale_socket, reinterpret_cast<const sockaddr*>(&stale), sizeof stale), 0);
  ::close(stale_socket);

  // No value for a display means that the variable is removed, not that it is empty. `runtime_dir`
  // tells whether XDG_RUNTIME_DIR is set, and `shown` whether the dialog should be started.
  struct Case {
    std::string label;
    std::optional<std::string> display;
    std::optional<std::string> wayland_display;
    bool runtime_dir;
    bool shown;
  };
  // A bare Wayland name is looked up in the runtime folder, so it fails without one, while a full
  // path is used as it is. With an X display of ":300", the row through unix reads "unix:300.0".
  const std::vector<Case> cases = {
      {"neither display named", std::nullopt, std::nullopt, true, false},
      {"an X display with nothing there", ":97", std::nullopt, true, false},
      {"an X display without a number", "localhost", std::nullopt, true, false},
      {"a Wayland socket that is not there", std::nullopt, "wayland-missing", true, false},
      {"a Wayland socket whose server has gone", std::nullopt, "wayland-stale", true, false},
      {"a Wayland name without a runtime folder", std::nullopt, "wayland-orvo", false, false},
      {"a Wayland socket by name", std::nullopt, "wayland-orvo", true, true},
      {"a Wayland socket by path", std::nullopt, (runtime_dir_ / "wayland-orvo").string(), true, true},
      {"an X display of this machine", x11.display(), std::nullopt, true, true},
      {"the same through unix, with a screen", "unix" + x11.display() + ".0", std::nullopt, true, true},
      {"either, when the other is not there", ":97", "wayland-orvo", true, true},
      // Not checked over the network: zenity's own report decides (see the next test).
      {"an X display on another host", "otherhost:0", std::nullopt, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // These hide the fixture's settings for one round and put them back at its end.
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland_display("WAYLAND_DISPLAY", c.wayland_display);
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime_dir ? std::optional(runtime_dir_.string()) : std::nullopt);
    // Without this, the record of an earlier round that showed the dialog would fail a round that
    // must not start it.
    fakes.forget("zenity");
    if (c.shown) {
      EXPECT_EQ(ok("browse_backup_file"), "/backups/shop.db");
    } else {
      expect_each_command_fails();
      EXPECT_FALSE(fakes.arguments("zenity")) << "zenity is not even started";
    }
  }
}

// Both scripts exit with 1 and write a warning to standard error, so the wording is all that
// separates a display that could not be opened from a plain cancel.
TEST_F(PickersTest, ZenitysReportThatItCouldNotOpenTheDisplayIsAFailureNotACancel) {
  FakePrograms fakes(bin());
  // What GTK writes when the display refuses it; zenity then exits 1, as for a cancel.
  fakes.add("zenity",
            "printf '\\n(zenity:4242): Gtk-WARNING **: 10:00:00.000: cannot open display: otherhost:0\\n' >&2\nexit 1");
  expect_each_command_fails();

  // A dialog that works writes warnings too; cancelling it is still a cancel.
  fakes.add("zenity",
            "printf '(zenity:4242): dconf-WARNING **: 10:00:00.000: failed to commit changes to dconf\\n' >&2\nexit 1");
  // Null is the answer for a cancel, so the dconf warning has not been taken for a failure.
  EXPECT_EQ(ok("browse_backup_file"), Json(nullptr));
  EXPECT_EQ(ok("browse_backup_folder"), Json(nullptr));
  EXPECT_EQ(ok("export_csv", {{"filename", "a.csv"}, {"content", "x"}}), Json(nullptr));
}

// Checks the real program's wording and exit status, which the fakes of the test above can only
// imitate.
TEST_F(PickersTest, TheRealZenityWithoutAUsableDisplayIsAFailureNotACancel) {
  // A missing zenity fails the test rather than skipping it: the commands would then fail for that
  // reason, and the checks below would prove nothing.
  ASSERT_TRUE(platform::find_program("zenity")) << "zenity is needed for this test";
  // Takes away the fixture's Wayland display, which would otherwise be found first or instead.
  ScopedEnv no_wayland("WAYLAND_DISPLAY", std::nullopt);
  {
    SCOPED_TRACE("nothing at :97");
    // If a server did run at this number, the display would be found and a real dialog could open
    // and wait for someone.
    ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X97"));
    ScopedEnv display("DISPLAY", ":97");
    expect_each_command_fails();
  }
  {
    // There, but refusing every client: zenity starts, cannot open the display and says so.
    SCOPED_TRACE("an X display that hangs up");
    const auto x11 = FakeDisplayServer::x11();
    ScopedEnv display("DISPLAY", x11.display());
    expect_each_command_fails();
  }
  {
    SCOPED_TRACE("a Wayland display that hangs up");
    // Brings the fixture's server back for this block. It accepts the connection and closes it, so
    // a check finds a display that zenity cannot use.
    ScopedEnv wayland_display("WAYLAND_DISPLAY", "wayland-orvo");
    expect_each_command_fails();
  }
}

// Compares whole argument lists, order included. The fake exits with 1, so each command ends as
// cancelled and no CSV is written. Each run replaces the record of the one before, so the record
// must be read before the next command.
TEST_F(PickersTest, DialogsAreStartedWithTheirOwnArgumentList) {
  FakePrograms fakes(bin());
  fakes.add_recording("zenity", "", 1);

  ok("browse_backup_file");
  EXPECT_THAT(*fakes.arguments("zenity"), ElementsAre("--file-selection", "--title=Choose a Orvo database backup",
                                                      "--file-filter=Orvo SQLite backup (*.db) | *.db"));
  ok("browse_backup_folder");
  EXPECT_THAT(*fakes.arguments("zenity"),
              ElementsAre("--file-selection", "--directory", "--title=Choose a Orvo backup folder"));
  // Folder separators become "_"; the quote and everything else reach zenity unchanged, as one argument.
  ok("export_csv", {{"filename", "a/b/c\\d's $(x) \"r\".csv"}, {"content", "x"}});
  // The doubled backslash in the source is a single one in the name, so three separators become
  // three underscores.
  EXPECT_THAT(*fakes.arguments("zenity"),
              ElementsAre("--file-selection", "--save", "--confirm-overwrite", "--title=Save CSV report",
                          "--file-filter=CSV files (*.csv) | *.csv", "--filename=a_b_c_d's $(x) \"r\".csv"));
}

// The blanks, the tab and the line end around the path go, while the blank inside it stays. The
// byte 0xFF is never valid in UTF-8 and becomes the replacement character U+FFFD.
TEST_F(PickersTest, AChosenBackupPathIsTrimmedAndMadeValidText) {
  FakePrograms fakes(bin());
  fakes.add_recording("zenity", "  /backups/shop\xff copy.db \t\n", 0);
  EXPECT_EQ(ok("browse_backup_file"), "/backups/shop\uFFFD copy.db");
}

TEST_F(PickersTest, CsvReplacesAnExistingFileWithTheContentByteForByte) {
  FakePrograms fakes(bin());
  fakes.add_recording("zenity", chosen_csv().string() + "\n", 0);
  fs::create_directories(chosen_csv().parent_path());
  // Longer than both contents written below, so a file that was overwritten without being cut
  // short would show a tail of old bytes.
  write_bytes(chosen_csv(), std::string(10000, 'o'));

  // A byte-order mark, CRLF line ends, a lone CR, quotes and Devanagari text all pass unchanged.
  const std::string content = "\xEF\xBB\xBFName,Phone,Note\r\n\"Ravi, K\",98470,\"\xE0\xA4\xA8\xE0\xA4\xAE\"\r\nlast\r";
  EXPECT_EQ(ok("export_csv", {{"filename", "customer-report.csv"}, {"content", content}}), chosen_csv().string());
  EXPECT_EQ(read_bytes(chosen_csv()), content);

  // Follows a write with content, so the file is not empty beforehand.
  EXPECT_EQ(ok("export_csv", {{"filename", "customer-report.csv"}, {"content", ""}}), chosen_csv().string());
  EXPECT_EQ(read_bytes(chosen_csv()), "") << "an empty report empties the file";
}

// Unlike a backup path, this one loses just the line end that zenity adds: the blank after ".csv"
// belongs to the name. The answer has to be valid text, so it shows U+FFFD where the file's real
// name has the byte 0xFF, and the two differ.
TEST_F(PickersTest, CsvIsWrittenToThePathExactlyAsChosenAndAnsweredAsValidText) {
  FakePrograms fakes(bin());
  const fs::path folder = made(temp.path() / "chosen");
  // Not UTF-8, and ending in a blank: the file is still the one chosen, byte for byte.
  const std::string chosen = (folder / "report \xff.csv ").string();
  fakes.add_recording("zenity", chosen + "\n", 0);

  EXPECT_EQ(ok("export_csv", {{"filename", "report.csv"}, {"content", "a,b\r\n"}}),
            (folder / "report \uFFFD.csv ").string());
  // Listing the folder shows the name as it is on disk, and that no second file was made under the
  // repaired name.
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(folder)) written.push_back(entry.path().filename());
  EXPECT_THAT(written, ElementsAre("report \xff.csv "));
  EXPECT_EQ(read_bytes(chosen), "a,b\r\n");
}

// A folder cannot be opened for writing, and a missing parent folder is not created.
TEST_F(PickersTest, CsvThatCannotBeWrittenFailsWithItsSentence) {
  FakePrograms fakes(bin());
  const std::vector<fs::path> unwritable = {temp.path(),  // a folder
                                            temp.path() / "missing" / "report.csv"};
  for (const auto& path : unwritable) {
    SCOPED_TRACE(path.string());
    // The fake exits with 0, so the path counts as chosen and the failure can come from the write
    // alone, which has a sentence of its own.
    fakes.add_recording("zenity", path.string() + "\n", 0);
    EXPECT_EQ(error("export_csv", {{"filename", "report.csv"}, {"content", "a,b\n"}}),
              "Invalid request: Could not save the CSV file");
  }
}

}  // namespace
}  // namespace orvo::testing
