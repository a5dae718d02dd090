// The file and folder pickers and the CSV save, with a stand-in zenity that records how it was started and
// answers as told.

#include <gmock/gmock.h>

#include <chrono>

#include "desktop_fakes.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Checks how the file, folder and CSV save commands turn zenity's output and exit status into a
// path, null or an error sentence. Each test puts a fake zenity in bin() at the front of PATH,
// runs a command, and then looks at the reply, the arguments the script recorded or the file on
// disk. The fixture sets DISPLAY and removes WAYLAND_DISPLAY, so results do not depend on the
// desktop the tests run under. It does not create the folder of chosen_csv(); a test that expects
// a file there must do so first.
class PickersTest : public BackendTest {
 protected:
  fs::path bin() const { return temp.path() / "bin"; }
  fs::path chosen_csv() const { return temp.path() / "chosen" / "report.csv"; }

  // No display server has to answer at this address, because only the fake zenity is started.
  ScopedEnv display_{"DISPLAY", ":7"};
  // Removed so that a test which also unsets DISPLAY really has no display left.
  ScopedEnv wayland_{"WAYLAND_DISPLAY", std::nullopt};
};

// In the expected answers null stands for a cancel, a string starting with "Invalid request: " for
// a failure, and any other string for the chosen path.
struct Outcome {
  std::string label;
  std::string output;
  int exit_code;
  Json expected_file;    // browse_backup_file's answer
  Json expected_folder;  // browse_backup_folder's answer
  Json expected_csv;     // export_csv's answer
};

TEST_F(PickersTest, EachCommandAnswersTheChoiceNullOnCancelAndItsSentenceOtherwise) {
  fs::create_directories(chosen_csv().parent_path());
  const Json csv_path = chosen_csv().string();
  // Status 0 is a choice, 1 a cancel, and the other statuses tried here, 255 and 5, are failures.
  // Status 0 with nothing but a line break has no path in it and counts as a cancel.
  const std::vector<Outcome> outcomes = {
      {"chosen", chosen_csv().string() + "\n", 0, csv_path, csv_path, csv_path},
      {"cancelled", "", 1, nullptr, nullptr, nullptr},
      // The exit status decides, not the output: a cancel that printed something is still a cancel.
      {"cancelled with output", chosen_csv().string() + "\n", 1, nullptr, nullptr, nullptr},
      {"chosen nothing", "\n", 0, nullptr, nullptr, nullptr},
      {"failing", "", 255, "Invalid request: Could not open file browser", "Invalid request: Could not open folder browser",
       "Invalid request: Could not open the CSV save window"},
      {"timed out", "", 5, "Invalid request: Could not open file browser", "Invalid request: Could not open folder browser",
       "Invalid request: Could not open the CSV save window"},
  };
  for (const auto& outcome : outcomes) {
    SCOPED_TRACE(outcome.label);
    // Made anew for each outcome; its destructor puts PATH back before the next one changes it
    // again.
    FakePrograms fakes(bin());
    fakes.add_recording("zenity", outcome.output, outcome.exit_code);
    const auto answer = [&](std::string_view command, const Json& arguments) {
      auto reply = call(command, arguments);
      // Ties the two halves of a reply together: ok must be false exactly when the value is a
      // failure sentence, so a path or null has to come with ok.
      const bool failure = reply.value.is_string() && reply.value.get<std::string>().starts_with("Invalid request: ");
      EXPECT_EQ(reply.ok, !failure) << command;
      return reply.value;
    };
    // The "chosen" outcome writes this file, so it is removed before each outcome; otherwise the
    // existence check below would see an old one.
    fs::remove(chosen_csv());
    EXPECT_EQ(answer("browse_backup_file", Json::object()), outcome.expected_file);
    EXPECT_EQ(answer("browse_backup_folder", Json::object()), outcome.expected_folder);
    EXPECT_EQ(answer("export_csv", {{"filename", "report.csv"}, {"content", "a,b\n"}}), outcome.expected_csv);
    EXPECT_EQ(fs::exists(chosen_csv()), outcome.expected_csv == csv_path) << "a file is written only for a choice";
  }
  EXPECT_FALSE(fs::exists(app_data())) << "the pickers never create the database";
}

TEST_F(PickersTest, AHelperTheDialogLeftRunningDoesNotHoldTheCommand) {
  FakePrograms fakes(bin());
  // The helper inherits zenity's standard output and keeps it open after zenity has answered.
  fakes.add("zenity", "/bin/sleep 30 &\necho /backups/shop.db\nexit 0");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ok("browse_backup_file"), "/backups/shop.db");
  // Waiting for the end of the output would take the helper's 30 seconds, so a limit of 5 tells
  // the two behaviours apart even on a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(PickersTest, NoZenityOrNoDisplayIsTheCommandsSentenceNotACancel) {
  // The folder is still empty, so zenity is not found even on a machine that has it installed.
  FakePrograms only_fakes(bin(), /*keep_system_path=*/false);
  EXPECT_EQ(error("browse_backup_file"), "Invalid request: Could not open file browser");
  EXPECT_EQ(error("browse_backup_folder"), "Invalid request: Could not open folder browser");
  EXPECT_EQ(error("export_csv", {{"filename", "a.csv"}, {"content", "x"}}),
            "Invalid request: Could not open the CSV save window");

  // Without a display zenity would exit as if cancelled; it is not even started.
  only_fakes.add_recording("zenity", "/tmp/chosen.db\n", 0);
  // Hides the fixture's ":7" until the end of this test. The fake would now answer with a path, so
  // any start of it would show up as a success.
  ScopedEnv no_display("DISPLAY", std::nullopt);
  EXPECT_EQ(error("browse_backup_file"), "Invalid request: Could not open file browser");
  EXPECT_EQ(error("browse_backup_folder"), "Invalid request: Could not open folder browser");
  EXPECT_EQ(error("export_csv", {{"filename", "a.csv"}, {"content", "x"}}),
            "Invalid request: Could not open the CSV save window");
  EXPECT_FALSE(only_fakes.arguments("zenity"));

  // DISPLAY is still unset here, so this shows that a Wayland display alone is enough.
  ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
  EXPECT_EQ(ok("browse_backup_file"), "/tmp/chosen.db");
}

TEST_F(PickersTest, DialogsAreStartedWithTheirOwnArgumentList) {
  FakePrograms fakes(bin());
  // Status 1 makes each dialog a cancel, which ok() accepts, so export_csv writes nothing and only
  // the arguments matter.
  fakes.add_recording("zenity", "", 1);

  ok("browse_backup_file");
  // Only the last run is kept, so each command's arguments are read before the next command
  // starts.
  EXPECT_THAT(*fakes.arguments("zenity"), ElementsAre("--file-selection", "--title=Choose a Orvo database backup",
                                                      "--file-filter=Orvo SQLite backup (*.db) | *.db"));
  ok("browse_backup_folder");
  EXPECT_THAT(*fakes.arguments("zenity"),
              ElementsAre("--file-selection", "--directory", "--title=Choose a Orvo backup folder"));
  // Folder separators become "_"; the quote and everything else reach zenity unchanged, as one argument.
  ok("export_csv", {{"filename", "a/b/c\\d's $(x) \"r\".csv"}, {"content", "x"}});
  // In the name a/b/c\d's both kinds of slash are replaced, giving a_b_c_d's. That $(x) arrives
  // literally shows that no shell expanded it.
  EXPECT_THAT(*fakes.arguments("zenity"),
              ElementsAre("--file-selection", "--save", "--confirm-overwrite", "--title=Save CSV report",
                          "--file-filter=CSV files (*.csv) | *.csv", "--filename=a_b_c_d's $(x) \"r\".csv"));
}

TEST_F(PickersTest, TheChosenPathIsTrimmedAndMadeValidText) {
  FakePrograms fakes(bin());
  // Blanks at both ends and the line break are dropped, while the space inside the name stays. The
  // byte FF is not valid UTF-8 and is replaced by U+FFFD, since the reply has to be valid text.
  fakes.add_recording("zenity", "  /backups/shop\xff copy.db \t\n", 0);
  EXPECT_EQ(ok("browse_backup_file"), "/backups/shop\uFFFD copy.db");
}

TEST_F(PickersTest, CsvReplacesAnExistingFileWithTheContentByteForByte) {
  FakePrograms fakes(bin());
  fakes.add_recording("zenity", chosen_csv().string() + "\n", 0);
  fs::create_directories(chosen_csv().parent_path());
  // The old file is far longer than the new content, so any of it left behind would show in the
  // comparison.
  write_bytes(chosen_csv(), std::string(10000, 'o'));

  // A byte-order mark, CRLF line ends, a lone CR, quotes and Devanagari text all pass unchanged.
  const std::string content = "\xEF\xBB\xBFName,Phone,Note\r\n\"Ravi, K\",98470,\"\xE0\xA4\xA8\xE0\xA4\xAE\"\r\nlast\r";
  EXPECT_EQ(ok("export_csv", {{"filename", "customer-report.csv"}, {"content", content}}), chosen_csv().string());
  EXPECT_EQ(read_bytes(chosen_csv()), content);

  EXPECT_EQ(ok("export_csv", {{"filename", "customer-report.csv"}, {"content", ""}}), chosen_csv().string());
  EXPECT_EQ(read_bytes(chosen_csv()), "") << "an empty report empties the file";
}

TEST_F(PickersTest, CsvThatCannotBeWrittenFailsWithItsSentence) {
  FakePrograms fakes(bin());
  // A folder cannot be opened as a file, and the second path lies in a folder that does not exist
  // and is not created for it.
  const std::vector<fs::path> unwritable = {temp.path(),  // a folder
                                            temp.path() / "missing" / "report.csv"};
  for (const auto& path : unwritable) {
    SCOPED_TRACE(path.string());
    fakes.add_recording("zenity", path.string() + "\n", 0);
    EXPECT_EQ(error("export_csv", {{"filename", "report.csv"}, {"content", "a,b\n"}}),
              "Invalid request: Could not save the CSV file");
  }
}

}  // namespace
}  // namespace orvo::testing
