// Restoring the working database from a chosen file: what is accepted, what is refused, and that a refused
// file leaves the working database exactly as it was.

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "billing/support.hpp"
#include "core/fd.hpp"
#include "data_safety/copies.hpp"
#include "data_safety/restore.hpp"
#include "data_safety_support.hpp"
#include "database/schema.hpp"
#include "faulty_vfs.hpp"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Throws instead of asserting: the function returns a value, and gtest's ASSERT macros work only
// in functions that return void. With the CREATE flag a path where nothing exists becomes a new
// database.
sqlite::Connection open_file(const std::filesystem::path& file) {
  auto connection = sqlite::Connection::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!connection) throw std::runtime_error(connection.error().display());
  return std::move(*connection);
}

// Runs several statements given as one text. Throwing on failure lets it serve constructors such
// as LockedFile's, where an ASSERT would not compile.
void run(sqlite::Connection& connection, const std::string& sql) {
  auto done = connection.execute_batch(sql.c_str());
  if (!done) throw std::runtime_error(done.error().display());
}

// A business database of this system, as another installation or an older copy would hold it. Its settings,
// the backup folders among them, come with it when it is restored.
void make_business_file(const std::filesystem::path& file, const std::string& probe, int page_size = 4096,
                        const std::string& backup_paths = "") {
  auto connection = open_file(file);
  run(connection, "PRAGMA page_size=" + std::to_string(page_size) + "; PRAGMA journal_mode=DELETE;");
  ASSERT_TRUE(database::apply_schema(connection));
  ASSERT_TRUE(sqlite::execute(connection, "INSERT INTO settings(key, value) VALUES ('probe', ?1), ('backup_paths', ?2)",
                              probe, backup_paths));
}

// Starts a test with the probe "current" in the working database. A restore that worked is then
// told from one that was refused by reading the probe: the chosen file carries another value.
class RestoreTest : public DataSafetyTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(write_probe("current").ok);
    events.clear();
  }

  // Gives back the whole reply, for tests that expect success. Refusals are checked through
  // error(), which yields the message to compare.
  commands::Reply restore(const std::filesystem::path& file) {
    return call("restore_database", {{"sourcePath", file.string()}});
  }
};

// Two sets of locations are in play. The working database names "usb" and the chosen file names
// "other-usb", so the safety snapshot goes by the old settings and the save after the restore by
// the new ones.
TEST_F(RestoreTest, AChosenFileReplacesTheDataAndThePreviousDataIsKept) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  const auto chosen = folder("chosen.db"), other_usb = folder("other-usb");
  make_business_file(chosen, "restored", 4096, other_usb.string());
  const std::string chosen_bytes = file_bytes(chosen);

  // The path arrives wrapped in a space, a newline and a tab. The restore succeeds because white
  // space around the path is dropped before it is checked and opened.
  auto reply = call("restore_database", {{"sourcePath", " \n" + chosen.string() + "\t "}});
  ASSERT_TRUE(reply.ok) << dump_json(reply.value);
  EXPECT_EQ(reply.value, Json(nullptr));
  EXPECT_THAT(warnings(), IsEmpty());

  EXPECT_EQ(setting_in(working_db(), "probe"), "restored");
  EXPECT_EQ(pragma_text(working_db(), "integrity_check"), "ok");
  EXPECT_EQ(setting_in(other_usb / "zarn_data" / "zarn.db", "probe"), "restored")
      << "the restored data reaches the mirror of every location it names";
  EXPECT_EQ(setting_in(usb / "zarn_data" / "zarn.db", "probe"), "current")
      << "a location it does not name keeps its copy";
  // These are the locations in force before the restore. One snapshot in each, with the probe
  // still "current", shows that the snapshot was taken under the old settings and before any data
  // was replaced.
  for (const auto& location : {app_data(), usb}) {
    const auto names = snapshot_names(location);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(setting_in(location / "zarn_backup" / names[0] / "zarn_backup.db", "probe"), "current")
        << "the safety snapshot holds the data from before the restore";
  }
  EXPECT_EQ(file_bytes(chosen), chosen_bytes) << "the chosen file is only read";
  EXPECT_THAT(temporaries(working_db().parent_path()), IsEmpty());
  // The next command works on the restored data as usual.
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
  ASSERT_TRUE(write_probe("after restore").ok);
}

// The journal of the copy into the working database must be gone for good once the restore answers.
TEST_F(RestoreTest, TheCopyIntoTheWorkingDatabaseFlushesTheFolderAtCommit) {
  // Reads the settings on the very connection that this function opens, because synchronous and
  // busy_timeout belong to a connection and another one would show its own values.
  auto target = data_safety::open_working_for_restore(working_db());
  ASSERT_TRUE(target) << target.error().display();
  const auto read = [&](const char* pragma) {
    return sqlite::query_one(*target, pragma, [](sqlite::RowReader& row) {
      // SQLite answers synchronous and busy_timeout as integers but journal_mode as text, so
      // integers are turned into text to give the three checks one type.
      return row.type(0) == SQLITE_INTEGER ? std::to_string(row.i64(0)) : row.text(0);
    });
  };
  // With FULL, which is 2, SQLite would not flush the folder after deleting the journal. A power
  // cut could then bring the journal back, and the next opening would undo the copy.
  EXPECT_EQ(read("PRAGMA synchronous"), "3") << "EXTRA";
  EXPECT_EQ(read("PRAGMA journal_mode"), "delete");
  EXPECT_EQ(read("PRAGMA busy_timeout"), "5000");
}

// Restores from three places in turn: a snapshot, a mirror and the working database itself. The
// probe tells them apart, as the snapshot was taken at "current" and "later" was written after it.
TEST_F(RestoreTest, SnapshotsAndMirrorsOfThisSystemCanBeRestored) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  Json saved = ok("backup_database", {{"destinations", Json::array()}});
  ASSERT_TRUE(write_probe("later").ok);

  // Chosen through a link, as a picker may hand it over.
  const auto link = folder("link-to-snapshot.db");
  // The backup command lists its files in location order, the application data folder first, so
  // index 1 is the snapshot on "usb".
  std::filesystem::create_symlink(saved[1].get<std::string>(), link);
  ASSERT_TRUE(restore(link).ok);
  EXPECT_EQ(setting_in(working_db(), "probe"), "current");
  // The restored snapshot also names "usb", so the save after that restore put "current" into the
  // mirror. Writing "later" again gives the mirror the value expected from the next restore.
  ASSERT_TRUE(write_probe("later").ok);
  ASSERT_TRUE(restore(usb / "zarn_data" / "zarn.db").ok);
  EXPECT_EQ(setting_in(working_db(), "probe"), "later");
  // The working database itself: nothing changes but the safety snapshots.
  ASSERT_TRUE(restore(working_db()).ok);
  EXPECT_EQ(setting_in(working_db(), "probe"), "later");
}

// SQLite cannot change the page size of a database that is in WAL mode. Going from 4096 to 8192
// therefore also covers leaving that mode for the copy, and the last check shows that the mode is
// back afterwards.
TEST_F(RestoreTest, AFileOfAnotherPageSizeIsRestored) {
  const auto chosen = folder("chosen.db");
  make_business_file(chosen, "big pages", 8192);
  ASSERT_EQ(pragma_text(working_db(), "page_size"), "4096");

  auto reply = restore(chosen);
  ASSERT_TRUE(reply.ok) << dump_json(reply.value);
  EXPECT_EQ(pragma_text(working_db(), "page_size"), "8192");
  EXPECT_EQ(setting_in(working_db(), "probe"), "big pages");
  EXPECT_EQ(pragma_text(working_db(), "integrity_check"), "ok");
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
}

// One row of the table of refusals: how to make the file, the exact reply and, for some rows, a
// disk fault. A row without a fault leaves `disk` null, and the test then installs no faulty disk.
struct RefusedFile {
  // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
  // but letters, digits and underscores.
  const char* name;
  // Receives a path where nothing exists yet. It may also leave it that way, as the row "Missing"
  // does.
  std::function<void(const std::filesystem::path&)> make;
  // The reply, with "{}" for the file's path.
  const char* error;
  // A disk that fails under the restore, if any.
  std::function<void(FaultyVfs&)> disk = nullptr;
};

// gtest finds this by argument type and prints the row's name in its messages; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const RefusedFile& file, std::ostream* out) { *out << file.name; }

// Should the restore wait on a named pipe for a writer, this one comes, so that the test fails instead of
// hanging.
class PipeWriter {
 public:
  explicit PipeWriter(const std::filesystem::path& pipe)
      : writer_([pipe](std::stop_token stop) {
          // Looks for a reader about every 200 ms. Opening without blocking fails at once when
          // there is none, so the loop gets back to the stop request instead of hanging in open().
          while (!stop.stop_requested()) {
            // Opens only while a reader has the pipe open.
            core::UniqueFd fd(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            if (fd) {
              (void)!::write(fd.get(), "not a database", 14);
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
          }
        }) {}

 private:
  // The destructor of a jthread requests a stop and then joins. A test whose restore never opened
  // the pipe ends after at most one more pause of the loop.
  std::jthread writer_;
};

class RefusedFileTest : public RestoreTest, public ::testing::WithParamInterface<RefusedFile> {};

// Runs one row: make the file, install the faults if there are any, record the bytes of the
// working database and the mirror, then restore and compare. The working file is compared byte for
// byte because a refusal has to come before the first write to it.
TEST_P(RefusedFileTest, LeavesTheWorkingDatabaseByteForByteUnchanged) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  // Listing a location runs a save of its own, and its events must not mix with those of the
  // restore.
  events.clear();
  const auto chosen = folder("chosen.db");
  GetParam().make(chosen);
  std::optional<PipeWriter> unblock;
  // Holds for the named pipe row alone. A restore that opened the pipe for reading would otherwise
  // wait there without end.
  if (std::filesystem::is_fifo(chosen)) unblock.emplace(chosen);
  std::optional<FaultyVfs> disk;
  // The faulty disk is created only after the chosen file has been made, so a fault cannot strike
  // the preparation.
  if (GetParam().disk) GetParam().disk(disk.emplace());
  const std::string before = file_bytes(working_db());
  const std::string mirror_before = file_bytes(usb / "zarn_data" / "zarn.db");

  std::string expected = GetParam().error;
  // Fills the chosen path into the expected text. The row "Missing" is the one that needs it,
  // since SQLite's own message there ends with the path.
  if (auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, chosen.string());
  EXPECT_EQ(error("restore_database", {{"sourcePath", chosen.string()}}), expected);

  EXPECT_EQ(file_bytes(working_db()), before);
  EXPECT_EQ(file_bytes(usb / "zarn_data" / "zarn.db"), mirror_before) << "no save runs after a refused restore";
  EXPECT_FALSE(std::filesystem::exists(app_data() / "zarn_backup")) << "no safety snapshot for a refused file";
  EXPECT_THAT(temporaries(working_db().parent_path()), IsEmpty());
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(setting_in(working_db(), "probe"), "current");
  // A write that succeeds shows that the refusal left no lock or open transaction on the working
  // database.
  ASSERT_TRUE(write_probe("still works").ok);
}

// The rows go from content that is refused, through a disk that fails while the copy is brought up
// to date, to paths that are not a regular file. Links are resolved before that last check, so a
// link to a folder gets the same answer as the folder.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        RefusedFile{"TextFile", [](const auto& file) { std::ofstream(file) << "Customer list\nRavi, 98450 00000\n"; },
                    "Database error: file is not a database"},
        RefusedFile{"EmptyFile", [](const auto& file) { std::ofstream{file}; },
                    "Invalid request: This file is not a Orvo business database"},
        RefusedFile{"AnotherProgramsDatabase",
                    [](const auto& file) {
                      auto connection = open_file(file);
                      // A sound SQLite database that even has a settings table. It is still
                      // refused, as the customers and jobs tables are missing: being readable is
                      // not enough.
                      run(connection, "CREATE TABLE settings(key, value); CREATE TABLE songs(title);");
                    },
                    "Invalid request: This file is not a Orvo business database"},
        RefusedFile{"FailsTheMigrations",
                    [](const auto& file) {
                      // The three tables are there, but the schema's index on jobs(status) cannot be made.
                      auto connection = open_file(file);
                      // The jobs table has no status column. The file passes as a business
                      // database and fails one step later, when the schema is applied, and the
                      // reply carries SQLite's error for that step.
                      run(connection,
                          "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                          "CREATE TABLE customers(id INTEGER PRIMARY KEY); CREATE TABLE jobs(id INTEGER PRIMARY KEY);");
                    },
                    "Invalid request: This file cannot be restored because its data could not be brought up to date: "
                    "Database error: no such column: status"},
        RefusedFile{"FailsTheIntegrityCheck",
                    [](const auto& file) {
                      make_business_file(file, "damaged");
                      auto connection = open_file(file);
                      // Damages the rules rather than the pages. A NULL is stored first, then the
                      // table's definition is rewritten to say NOT NULL, which needs
                      // writable_schema. Every page stays readable, and the integrity check is
                      // what reports the row.
                      run(connection,
                          "CREATE TABLE damaged(a); INSERT INTO damaged VALUES (NULL); PRAGMA writable_schema=ON;"
                          "UPDATE sqlite_master SET sql='CREATE TABLE damaged(a NOT NULL)' WHERE name='damaged';");
                    },
                    "Invalid request: Database integrity check failed"},
        // The copy that is brought up to date is the program's own, in its own folder.
        RefusedFile{"TheDiskFailsUnderTheCopysJournal", [](const auto& file) { make_business_file(file, "sound"); },
                    "Invalid request: The file could not be restored: the disk reported an error: Database error: "
                    "disk I/O error",
                    [](FaultyVfs& disk) {
                      // The two name parts point at the journal of a file such as
                      // .zarn-restore-2019-01-01_00-00-00-000000000-8.tmp, so the journal of the
                      // working database is not touched by the fault.
                      disk.fail(FaultyVfs::Op::Sync, ".zarn-restore-", ".tmp-journal", SQLITE_IOERR_FSYNC);
                    }},
        RefusedFile{
            "TheDiskFillsUnderTheCopysJournal", [](const auto& file) { make_business_file(file, "sound"); },
            "Invalid request: The file could not be restored: the disk reported an error: Database error: "
            "database or disk is full",
            [](FaultyVfs& disk) { disk.fail(FaultyVfs::Op::Sync, ".zarn-restore-", ".tmp-journal", SQLITE_FULL); }},
        RefusedFile{"Missing", [](const auto&) {}, "Database error: unable to open database file: {}"},
        RefusedFile{"AFolder", [](const auto& file) { std::filesystem::create_directories(file); },
                    "Invalid request: The file to restore is not a regular file"},
        RefusedFile{"ALinkToAFolder",
                    [](const auto& file) {
                      // The folder gets the chosen name with ".d" added, which leaves the chosen
                      // path itself free for the link.
                      std::filesystem::create_directories(file.string() + ".d");
                      std::filesystem::create_directory_symlink(file.string() + ".d", file);
                    },
                    "Invalid request: The file to restore is not a regular file"},
        RefusedFile{"ANamedPipe", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
                    "Invalid request: The file to restore is not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy of a real business database with schema objects of its own added: what the program's statements do
// afterwards must be what they do on a database this program made.
class CraftedFileTest : public BillingTest {};

// Checks the restored schema twice: first by comparing the stored trigger texts with those
// recorded before, then by running an invoice and a purchase that the crafted triggers would have
// spoiled.
TEST_F(CraftedFileTest, TriggersAndViewsOfARestoredFileAreRemoved) {
  ensure_database();
  // Joins name and SQL of the triggers, in name order, into one text. The SQL has to be part of
  // it, since one crafted trigger keeps the program's name and changes just the body.
  const std::string own_triggers =
      dump_json(scalar("SELECT group_concat(name || ':' || sql, '|') FROM (SELECT name, sql FROM sqlite_master "
                       "WHERE type='trigger' ORDER BY name)"));
  const auto chosen = temp.path() / "crafted.db";
  make_business_file(chosen, "crafted");
  {
    auto connection = open_file(chosen);
    // Each object tests a different way to slip through. The name that reads odd "name"; -- would
    // break a DROP statement built without quoting it, and SQLite drops recent_jobs_insert
    // together with its view, so a removal working from a list may find that trigger already gone.
    testing::run(connection,
                 "CREATE TRIGGER invoice_total AFTER INSERT ON invoices BEGIN "
                 "  UPDATE invoices SET total_minor = 1 WHERE id = NEW.id; END;"
                 // The program's own name with a body that never marks the item master for grouping.
                 "DROP TRIGGER item_master_seed_after_purchase_insert;"
                 "CREATE TRIGGER item_master_seed_after_purchase_insert AFTER INSERT ON purchases BEGIN SELECT 1; END;"
                 "CREATE TRIGGER \"odd \"\"name\"\"; --\" AFTER INSERT ON jobs BEGIN SELECT 1; END;"
                 "CREATE VIEW recent_jobs AS SELECT * FROM jobs;"
                 "CREATE TRIGGER recent_jobs_insert INSTEAD OF INSERT ON recent_jobs BEGIN SELECT 1; END;");
  }

  ASSERT_TRUE(call("restore_database", {{"sourcePath", chosen.string()}}).ok);
  EXPECT_EQ(setting_in(working_db(), "probe"), "crafted");
  // Views are included here but not in the text recorded before. The two texts match only if no
  // view is left and the replaced trigger has its own body again.
  EXPECT_EQ(dump_json(scalar("SELECT group_concat(name || ':' || sql, '|') FROM (SELECT name, sql FROM sqlite_master "
                             "WHERE type IN ('trigger','view') ORDER BY name)")),
            own_triggers)
      << "only the program's own triggers, as the program makes them";

  // Had invoice_total survived, the stored total would be 1 instead of 50000.
  const Json invoice = create_invoice(invoice_request(take_in_job(), {{"subtotalMinor", 50000}}));
  EXPECT_EQ(scalar("SELECT total_minor FROM invoices WHERE id = " + invoice["id"].dump()), 50000);
  // The purchase reaches the item master through the program's own trigger; with the crafted body,
  // SELECT 1, the name would be missing from the list.
  create_purchase({{"itemDescription", "Tempered glass"}});
  Json names = Json::array();
  for (const auto& item : ok("list_item_master")) names.push_back(item["name"]);
  EXPECT_EQ(names, Json::array({"Tempered glass"}));
}

// The copy into the working database commits by removing its journal, and SQLite then flushes the folder
// (synchronous=EXTRA); the first such commit of the restore is the change of journal mode before the copy.
class DiskErrorAtTheCopyTest : public RestoreTest {
 protected:
  void SetUp() override {
    RestoreTest::SetUp();
    // The chosen file names the same "usb", so its mirror tells whether the save after the restore
    // ran: "restored" if it did, unchanged bytes if not.
    set_backup_paths({usb.string()});
    make_business_file(chosen, "restored", 4096, usb.string());
    // Recorded as content and not as bytes: the change of journal mode already writes to the file,
    // so its bytes may differ even when the copy itself is rolled back.
    before = database_content(working_db());
    events.clear();
  }

  // The fault must strike the commit of the copy and not the earlier one of the journal mode, at
  // which point no restored data is in the working database yet.
  void fail_the_copys_commit(FaultyVfs::Op op, int code) { disk.fail(op, working_db().string(), "-journal", code, 1); }

  const std::filesystem::path usb = folder("usb"), chosen = folder("chosen.db");
  std::string before;
  // As a member it is in place before SetUp opens a database. It does nothing until a test arms
  // it, so the preparation runs on a sound disk.
  FaultyVfs disk;
};

// By the time the folder is flushed the journal is gone and the copy is committed. Answering with
// an error would tell the user that the old data is still there, so the reply is a success with a
// warning.
TEST_F(DiskErrorAtTheCopyTest, AFolderFlushFailingAfterTheCommitIsAWarningAndTheRestoredDataIsSaved) {
  fail_the_copys_commit(FaultyVfs::Op::FolderFlushAfterDelete, SQLITE_IOERR_DIR_FSYNC);

  auto reply = restore(chosen);
  ASSERT_TRUE(reply.ok) << dump_json(reply.value);
  EXPECT_EQ(disk.injected(), 1);
  const std::string warning =
      "Database restored successfully, but its folder could not be flushed to the disk, so a power cut could still "
      "bring back the previous data: Database error: disk I/O error";
  EXPECT_THAT(warnings(), ElementsAre(warning));
  // The same text is kept as the status of the application data folder, so it can still be seen
  // after the event has passed.
  EXPECT_EQ(status_error(app_data()), warning);
  EXPECT_EQ(setting_in(working_db(), "probe"), "restored");
  EXPECT_EQ(pragma_text(working_db(), "integrity_check"), "ok");
  EXPECT_EQ(setting_in(usb / "zarn_data" / "zarn.db", "probe"), "restored") << "the save after a restore ran";
  EXPECT_THAT(temporaries(working_db().parent_path()), IsEmpty());

  ASSERT_TRUE(write_probe("later").ok);
  EXPECT_EQ(status_error(app_data()), Json(nullptr)) << "a later save clears it, as at any location";
}

// The journal stays, so the next connection rolls the copy back: nothing was restored.
TEST_F(DiskErrorAtTheCopyTest, ACommitThatFailsKeepsThePreviousDataAndAnswersTheError) {
  fail_the_copys_commit(FaultyVfs::Op::Delete, SQLITE_IOERR_DELETE);
  const std::string mirror_before = file_bytes(usb / "zarn_data" / "zarn.db");

  EXPECT_EQ(error("restore_database", {{"sourcePath", chosen.string()}}), "Database error: disk I/O error");
  // Proves that the fault was really met, so the error above comes from the delete that was armed.
  EXPECT_EQ(disk.injected(), 1);
  EXPECT_EQ(database_content(working_db()), before);
  EXPECT_EQ(file_bytes(usb / "zarn_data" / "zarn.db"), mirror_before) << "no save runs after a failed restore";
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(status_error(app_data()), Json(nullptr));
  ASSERT_TRUE(write_probe("still works").ok);
}

// An absolute path here starts with a slash. The Windows path counts as relative, since on this
// system the drive letter and the backslashes are ordinary characters of a file name.
TEST_F(RestoreTest, APathThatIsNotAbsoluteIsRefused) {
  for (const char* path : {"", "  ", "chosen.db", "D:\\Backup\\zarn.db"}) {
    // Names the path in a failure message, as the loop reports the same line for all of them.
    SCOPED_TRACE(path);
    EXPECT_EQ(error("restore_database", {{"sourcePath", path}}),
              "Invalid request: Choose the database file to restore by its full path");
  }
  EXPECT_EQ(setting_in(working_db(), "probe"), "current");
}

TEST_F(RestoreTest, WithoutTheLocalSafetySnapshotNothingIsRestored) {
  // A regular file takes the name of the snapshot folder, so no folder can be made there and the
  // system answers "Not a directory", error 20. The chosen file is sound, which leaves the
  // snapshot as the sole reason to stop.
  std::ofstream(app_data() / "zarn_backup") << "a file where the snapshots go";
  const auto chosen = folder("chosen.db");
  make_business_file(chosen, "restored");
  const std::string before = file_bytes(working_db());

  EXPECT_EQ(error("restore_database", {{"sourcePath", chosen.string()}}),
            "Invalid request: Restore cancelled: the local safety backup could not be created. Invalid request: The "
            "working database is saved. Some data safety locations failed:\n" +
                app_data().string() + ": Invalid request: Not a directory (os error 20)");
  EXPECT_EQ(file_bytes(working_db()), before);
  EXPECT_THAT(temporaries(working_db().parent_path()), IsEmpty());
}

// "bad" is named both by the working database and by the chosen file, so it fails twice: in the
// safety save before the copy and in the save after it. Neither failure stops the restore, because
// the local snapshot was made.
TEST_F(RestoreTest, FailingSecondaryLocationsOnlyWarn) {
  const auto usb = folder("usb"), bad = folder("bad");
  std::ofstream(bad) << "a file";
  set_backup_paths({usb.string(), bad.string()});
  // Listing "bad" already ran a save that failed there; its warning is dropped so that two remain
  // to be checked.
  events.clear();
  const auto chosen = folder("chosen.db");
  make_business_file(chosen, "restored", 4096, bad.string());

  ASSERT_TRUE(restore(chosen).ok);
  EXPECT_EQ(setting_in(working_db(), "probe"), "restored");
  const std::string bad_line = bad.string() + ": Invalid request: Cannot create copy folder " +
                               (bad / "zarn_data").string() + ": Not a directory (os error 20)";
  const std::string failed =
      "Invalid request: The working database is saved. Some data safety locations failed:\n" + bad_line;
  // The restore's own warning, then the one of the save that spreads the restored data.
  EXPECT_THAT(warnings(), ElementsAre("Database restored successfully. The local safety backup was created, but "
                                      "secondary locations need attention:\n" +
                                          failed,
                                      failed));
  EXPECT_EQ(snapshot_names(usb).size(), 1u);
}

// Three backups and the restore's own snapshot make four, and pruning brings them back to three.
// The one that goes must be the oldest, not the snapshot just made.
TEST_F(RestoreTest, TheSafetySnapshotsArePrunedToThree) {
  for (int i = 0; i < 3; ++i) ok("backup_database", {{"destinations", Json::array()}});
  const auto oldest = snapshot_names(app_data()).front();
  const auto chosen = folder("chosen.db");
  make_business_file(chosen, "restored");
  ASSERT_TRUE(restore(chosen).ok);
  const auto names = snapshot_names(app_data());
  EXPECT_EQ(names.size(), 3u);
  EXPECT_NE(names.front(), oldest);
}

// Another program holds the chosen file under an exclusive lock.
class LockedFile {
 public:
  // BEGIN EXCLUSIVE takes the lock at once, and the update stays uncommitted. Until release()
  // runs, other connections can neither read the file nor see "locked".
  explicit LockedFile(const std::filesystem::path& file) : connection_(open_file(file)) {
    run(connection_,
        "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET value='locked' WHERE key='probe';");
  }
  // In exclusive locking mode a commit keeps the file lock, and going back to NORMAL takes effect
  // at the next access to the file. The SELECT is that access; without it the lock would stay.
  void release() { run(connection_, "COMMIT; PRAGMA locking_mode=NORMAL; SELECT 1 FROM settings;"); }

 private:
  sqlite::Connection connection_;
};

TEST_F(RestoreTest, AFileKeptBusyByAnotherProgramIsWaitedForWithinABound) {
  const auto chosen = folder("chosen.db");
  make_business_file(chosen, "restored");
  const auto bound = data_safety::busy_wait_limit();
  // Shortens the wait so that the refusal comes quickly. The limit is shared by the whole process,
  // hence the old value is kept and put back below.
  data_safety::set_busy_wait_limit(std::chrono::milliseconds(200));
  {
    LockedFile locked(chosen);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(error("restore_database", {{"sourcePath", chosen.string()}}), "Database error: database is locked");
    // A loose bound that catches a restore waiting without end; it leaves plenty of room above 200
    // ms for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    EXPECT_EQ(setting_in(working_db(), "probe"), "current");
  }
  // Has to come before the second half: there the lock is held for 300 ms, longer than the
  // shortened limit of 200 ms.
  data_safety::set_busy_wait_limit(bound);
  {
    // A lock held for a moment is waited out.
    LockedFile locked(chosen);
    // The restore blocks this thread while it waits, so the lock has to be released from another
    // one.
    std::thread releaser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      locked.release();
    });
    auto reply = restore(chosen);
    // Joined before the assertion, because a failing ASSERT leaves the function, and destroying a
    // thread that is still joinable ends the whole program.
    releaser.join();
    ASSERT_TRUE(reply.ok) << dump_json(reply.value);
    // The restored value is the one committed at release, not the "restored" written when the file
    // was made: the data is read after the lock has gone.
    EXPECT_EQ(setting_in(working_db(), "probe"), "locked");
  }
}

}  // namespace
}  // namespace orvo::testing
