// The save after every change and the snapshot save of close, exit and "Back Up Now": what lands in every
// location, what a failing location leaves and tells, and how snapshots are pruned.

#include <gmock/gmock.h>

#include <sys/mount.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "data_safety/copies.hpp"
#include "data_safety/save.hpp"
#include "data_safety_support.hpp"
#include "faulty_vfs.hpp"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Op = FaultyFileOps::Op;

// The common start of a failed save's message. One line per failed location follows, made of the
// location, a colon and its error.
const std::string kFailedHeader =
    "Invalid request: The working database is saved. Some data safety locations failed:\n";

void write_file(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A snapshot folder as an earlier save would have left it.
void plant_snapshot(const std::filesystem::path& location, const std::string& name,
                    const std::filesystem::path& source) {
  const auto folder = location / "zarn_backup" / name;
  std::filesystem::create_directories(folder);
  // The snapshot is a real database, copied from a mirror, so pruning judges the folder by its
  // name and content as it would a genuine one. The name alone gives the age.
  std::filesystem::copy_file(source, folder / "zarn_backup.db");
}

// Tests reach the save in two ways: through commands, which report failures as events and status,
// and through save(), which hands back the result itself.
class SaveTest : public DataSafetyTest {
 protected:
  // On success the list has one file per location in location order: the snapshots when `snapshot`
  // is true, the working database or its mirrors otherwise.
  Result<std::vector<std::string>> save(bool snapshot) {
    return data_safety::run_data_safety_save(app, database, snapshot);
  }
};

TEST_F(SaveTest, AfterAWriteEveryExtraLocationHoldsAVerifiedCopy) {
  // The second location lies two folders deep in a place that does not exist yet, so the save has
  // to create the whole path.
  const auto a = folder("usb"), b = folder("share") / "nested" / "copies";
  set_backup_paths({a.string(), b.string()});
  ASSERT_TRUE(write_probe("1").ok);

  for (const auto& location : {a, b}) {
    const auto mirror = location / "zarn_data" / "zarn.db";
    EXPECT_EQ(pragma_text(mirror, "quick_check"), "ok");
    EXPECT_EQ(pragma_text(mirror, "journal_mode"), "delete") << "a copy must be one self-contained file";
    EXPECT_EQ(database_content(mirror), database_content(working_db()));
    EXPECT_EQ(setting_in(mirror, "probe"), "1");
    // No snapshot without close or exit, and no temporary file left behind.
    EXPECT_THAT(tree(location), ElementsAre("zarn_data", "zarn_data/zarn.db"));
  }
  EXPECT_THAT(temporaries(working_db().parent_path()), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(app_data() / "zarn_backup"));
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(SaveTest, ChangesStillInTheWriteAheadLogAreCopied) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  // Another connection keeps its commit in the log: no checkpoint while it stays open.
  auto db = raw_db();
  // Switching off automatic checkpoints keeps the commit in the log, and `db` must stay open as
  // well: closing the last connection would move the log into the database file.
  ASSERT_TRUE(db.execute_batch(
      "PRAGMA wal_autocheckpoint=0; INSERT INTO settings(key, value) VALUES ('probe', 'in the log');"));
  // Makes sure the case is real. With the change still in the log, a plain copy of the database
  // file would miss it.
  ASSERT_GT(std::filesystem::file_size(working_db().string() + "-wal"), 0u);
  ASSERT_TRUE(save(false));
  EXPECT_EQ(setting_in(usb / "zarn_data" / "zarn.db", "probe"), "in the log");
  EXPECT_EQ(pragma_text(usb / "zarn_data" / "zarn.db", "journal_mode"), "delete");
}

// With no extra location the working database counts as its own copy, so a plain save writes
// nothing and names that file. A snapshot save does make a file, and the list then names the
// snapshot instead.
TEST_F(SaveTest, TheApplicationDataFolderAloneNeedsNoCopy) {
  ok("get_settings");
  const std::string before = file_bytes(working_db());
  auto saved = save(false);
  ASSERT_TRUE(saved) << saved.error().display();
  EXPECT_THAT(*saved, ElementsAre(working_db().string()));
  EXPECT_EQ(file_bytes(working_db()), before) << "the working database is only read";

  auto with_snapshot = save(true);
  ASSERT_TRUE(with_snapshot) << with_snapshot.error().display();
  const auto names = snapshot_names(app_data());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_THAT(*with_snapshot, ElementsAre((app_data() / "zarn_backup" / names[0] / "zarn_backup.db").string()));
  EXPECT_EQ(pragma_text(with_snapshot->front(), "quick_check"), "ok");
}

// `newest` models the expected pruning. After round 3 it holds the snapshots of rounds 1, 2 and 3,
// after round 4 those of 2, 3 and 4, and after round 5 those of 3, 4 and 5.
TEST_F(SaveTest, SnapshotSavesKeepTheNewestThreeInEveryLocation) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  std::vector<std::string> newest;
  for (int round = 1; round <= 5; ++round) {
    ASSERT_TRUE(write_probe(std::to_string(round)).ok);
    Json saved = ok("backup_database", {{"destinations", Json::array()}});
    ASSERT_EQ(saved.size(), 2u);
    for (const auto& file : saved) {
      EXPECT_EQ(pragma_text(file.get<std::string>(), "quick_check"), "ok");
      EXPECT_EQ(setting_in(file.get<std::string>(), "probe"), std::to_string(round));
    }
    // A snapshot's path ends in its time-stamped folder and the file zarn_backup.db, so the name
    // of the parent folder identifies the snapshot. Index 1 belongs to "usb", as the application
    // data folder comes first.
    newest.push_back(std::filesystem::path(saved[1].get<std::string>()).parent_path().filename().string());
    if (newest.size() > 3) newest.erase(newest.begin());
    // Compares the order too: the names are listed in ascending order, which for these time stamps
    // is oldest first.
    EXPECT_EQ(snapshot_names(usb), newest) << "round " << round;
    EXPECT_EQ(snapshot_names(app_data()).size(), newest.size());
  }
}

// Three planted snapshots from 2019 and the new one make four, so the oldest, 2019-01-01, loses
// its snapshot file. Its folder stays, because extra.txt is in it. Of the folders without a
// snapshot file, the empty one is removed and the one with a readme is kept.
TEST_F(SaveTest, PruningTouchesOnlySnapshotFolders) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  const auto root = usb / "zarn_backup";
  // The mirror exists already, since listing the location ran a save; it serves as the source of
  // the planted snapshots.
  const auto mirror = usb / "zarn_data" / "zarn.db";
  write_file(root / "notes.txt", "mine");
  plant_snapshot(usb, "not-a-timestamp", mirror);
  plant_snapshot(usb, "2019-13-01_00-00-00-000000000", mirror);                 // month 13: not a timestamp
  std::filesystem::create_directories(root / "2018-01-01_00-00-00-000000000");  // empty, no snapshot file
  write_file(root / "2018-01-02_00-00-00-000000000" / "readme", "kept");        // no snapshot file, not empty
  plant_snapshot(usb, "2019-01-01_00-00-00-000000000", mirror);
  // A file the program did not put there. Removing the folder with everything in it would destroy
  // it, so pruning has to delete the snapshot file by itself.
  write_file(root / "2019-01-01_00-00-00-000000000" / "extra.txt", "kept");
  plant_snapshot(usb, "2019-01-02_00-00-00-000000000", mirror);
  plant_snapshot(usb, "2019-01-03_00-00-00-000000000", mirror);

  Json saved = ok("backup_database", {{"destinations", Json::array()}});
  const std::string current = std::filesystem::path(saved[1].get<std::string>()).parent_path().filename().string();

  // The tree is listed in name order, so the new snapshot stands after the names from 2019 and
  // before those that begin with a letter.
  EXPECT_THAT(tree(root), ElementsAre("2018-01-02_00-00-00-000000000", "2018-01-02_00-00-00-000000000/readme",
                                      "2019-01-01_00-00-00-000000000", "2019-01-01_00-00-00-000000000/extra.txt",
                                      "2019-01-02_00-00-00-000000000", "2019-01-02_00-00-00-000000000/zarn_backup.db",
                                      "2019-01-03_00-00-00-000000000", "2019-01-03_00-00-00-000000000/zarn_backup.db",
                                      "2019-13-01_00-00-00-000000000", "2019-13-01_00-00-00-000000000/zarn_backup.db",
                                      current, current + "/zarn_backup.db", "not-a-timestamp",
                                      "not-a-timestamp/zarn_backup.db", "notes.txt"));
}

// Links named like the oldest snapshots, pointing out of the backup root: to another folder holding a
// snapshot file, and as the snapshot file of a real snapshot folder. Pruning follows neither.
TEST_F(SaveTest, PruningNeverFollowsALink) {
  const auto usb = folder("usb"), elsewhere = folder("elsewhere");
  set_backup_paths({usb.string()});
  // Creates the backup root in which the links are placed. With the four rounds below it makes
  // five real snapshots, more than the three that are kept.
  ok("backup_database", {{"destinations", Json::array()}});
  const auto mirror = usb / "zarn_data" / "zarn.db";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::copy_file(mirror, elsewhere / "zarn_backup.db");
  std::filesystem::copy_file(mirror, elsewhere / "loose.db");
  const auto root = usb / "zarn_backup";
  // Both names are valid time stamps older than any real snapshot, so pruning that went by name
  // alone would choose them first.
  const std::string linked_folder = "2000-01-01_00-00-00-000000000", linked_file = "2000-01-02_00-00-00-000000000";
  std::filesystem::create_directory_symlink(elsewhere, root / linked_folder);
  std::filesystem::create_directories(root / linked_file);
  std::filesystem::create_symlink(elsewhere / "loose.db", root / linked_file / "zarn_backup.db");

  for (int round = 0; round < 4; ++round) ok("backup_database", {{"destinations", Json::array()}});

  // Nothing behind the links was removed, neither through the linked folder nor through the linked
  // file.
  EXPECT_THAT(tree(elsewhere), ElementsAre("loose.db", "zarn_backup.db"));
  EXPECT_TRUE(std::filesystem::is_symlink(root / linked_folder));
  EXPECT_TRUE(std::filesystem::is_symlink(root / linked_file / "zarn_backup.db"));
  std::vector<std::string> real_snapshots;
  // The listing includes the two link names, so they are taken out before the real snapshots are
  // counted.
  for (const auto& name : snapshot_names(usb))
    if (name != linked_folder && name != linked_file) real_snapshots.push_back(name);
  EXPECT_EQ(real_snapshots.size(), 3u) << "links are never counted among the three";
}

// The planted names lie in 2999, which makes the new snapshot the oldest of four by name. Pruning
// has to spare it all the same and take 2999-01-01, the oldest of the others.
TEST_F(SaveTest, AClockSetBackNeverPrunesTheSnapshotJustMade) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  const auto mirror = usb / "zarn_data" / "zarn.db";
  for (const char* name :
       {"2999-01-01_00-00-00-000000000", "2999-01-02_00-00-00-000000000", "2999-01-03_00-00-00-000000000"})
    plant_snapshot(usb, name, mirror);

  Json saved = ok("backup_database", {{"destinations", Json::array()}});
  const auto current = std::filesystem::path(saved[1].get<std::string>());
  EXPECT_TRUE(std::filesystem::exists(current));
  EXPECT_THAT(snapshot_names(usb), ElementsAre(current.parent_path().filename().string(),
                                               "2999-01-02_00-00-00-000000000", "2999-01-03_00-00-00-000000000"));
}

// Changes the last letter of the probe's stored text ("before" or "after") in a copy: a damage no structure of
// the file shows, so that only the copy's bytes tell it.
void change_a_stored_letter(const std::filesystem::path& copy) {
  // SQLite stores the values of a row one after the other, so the key "probe" and its value stand
  // in the file as one run of letters, such as "probeafter".
  const std::string bytes = file_bytes(copy);
  for (const std::string stored : {"probebefore", "probeafter"}) {
    const auto at = bytes.find(stored);
    if (at == std::string::npos) continue;
    // Opening for both reading and writing keeps the file's content; writing alone would empty it.
    // For "probeafter", 10 letters long, the offset is 9, which turns the value into "afteX". The
    // temporary stream closes at the end of the statement, so the change is on file before the
    // check below.
    std::fstream(copy, std::ios::in | std::ios::out | std::ios::binary)
        .seekp(static_cast<std::streamoff>(at + stored.size() - 1))
        .put('X');
    // Confirms that the structure is still sound, so a refusal of this copy must come from
    // comparing its bytes.
    EXPECT_EQ(pragma_text(copy, "quick_check"), "ok");
    return;
  }
  // Without this a copy that does not hold the probe would pass through unchanged, and the test
  // would no longer be testing any damage.
  ADD_FAILURE() << "no stored probe in " << copy;
}

// A location that cannot be written, made to fail in the ways a real one does (root ignores chmod).
struct LocationFault {
  // Used as the test's name, with the same limits as any gtest parameter name: unique, and without
  // spaces or signs.
  const char* name;
  // Prepares the location (given an earlier good copy there when `had_copy`) and returns its listed text.
  std::function<std::string(const std::filesystem::path& base, FaultyFileOps& ops)> arrange;
  // True where the location gets a good copy first, with the probe "before", so that the test can
  // check that this copy survives. It is false where the location cannot hold one at all.
  bool had_copy;
  // The error the location reports, with "{}" for the location's folder.
  const char* error;
};

void PrintTo(const LocationFault& fault, std::ostream* out) { *out << fault.name; }

class FailingLocationTest : public SaveTest, public ::testing::WithParamInterface<LocationFault> {};

// The failing location stands between two good ones, so a save that stopped at the first error
// would leave "last" without the new data. The test covers a plain save by command and then a
// snapshot save called directly.
TEST_P(FailingLocationTest, OtherLocationsAreSavedAndTheFailureIsTold) {
  const auto& fault = GetParam();
  const auto first = folder("first"), last = folder("last");
  FaultyFileOps ops;
  // Declared after `ops`, so it is destroyed first and the faulty operations are no longer in use
  // when `ops` goes. No fault is armed until arrange() runs, which lets the good copy be made
  // through the same operations.
  ScopedFileOps scoped(ops);
  const auto base = folder("bad");
  if (fault.had_copy) {
    set_backup_paths({first.string(), base.string(), last.string()});
    ASSERT_TRUE(write_probe("before").ok);
  }
  const std::string bad = fault.arrange(base, ops);
  // Lists the text that arrange() returned, which need not be the prepared folder: one row gives a
  // Windows path. This already runs a failing save, so its events are cleared next.
  set_backup_paths({first.string(), bad, last.string()});
  events.clear();

  auto reply = write_probe("after");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, Json(nullptr)) << "the command replies as if the save had succeeded";

  std::string error = fault.error;
  // The placeholder stands for the location as it is listed, which is how the save names it in its
  // message.
  if (auto at = error.find("{}"); at != std::string::npos) error.replace(at, 2, bad);
  // A single warning that holds a single line: the two good locations are not mentioned.
  EXPECT_THAT(warnings(), ElementsAre(kFailedHeader + bad + ": " + error));
  EXPECT_EQ(status_error(bad), error);
  for (const auto& good : {first, last}) EXPECT_EQ(setting_in(good / "zarn_data" / "zarn.db", "probe"), "after");
  EXPECT_EQ(setting_in(working_db(), "probe"), "after");
  if (fault.had_copy) {
    const auto mirror = base / "zarn_data" / "zarn.db";
    EXPECT_EQ(setting_in(mirror, "probe"), "before") << "a failed copy leaves the previous one whole";
    EXPECT_EQ(pragma_text(mirror, "quick_check"), "ok");
    EXPECT_THAT(tree(base), ElementsAre("zarn_data", "zarn_data/zarn.db"));
  }

  // The save itself never writes the working database, whatever fails.
  const std::string working_before = file_bytes(working_db());
  // The faults have no limit on how often they strike, so this save fails as well. The good
  // locations still get their snapshot, as the counts below show.
  EXPECT_FALSE(save(true));
  EXPECT_EQ(file_bytes(working_db()), working_before);
  EXPECT_EQ(snapshot_names(first).size(), 1u);
  EXPECT_EQ(snapshot_names(last).size(), 1u);
}

// The rows follow the steps of a copy: making the folder, writing, flushing, reading back,
// renaming. Where a good copy was there before, it has to stay whole, since the new one is a
// temporary file until the rename.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailingLocationTest,
    ::testing::Values(
        LocationFault{"RegularFileInPlaceOfTheFolder",
                      [](const std::filesystem::path& base, FaultyFileOps&) {
                        // A file stands where the folder should be, so nothing can be created
                        // beneath it and the error names the zarn_data folder that was to be made.
                        write_file(base, "not a folder");
                        return base.string();
                      },
                      false, "Invalid request: Cannot create copy folder {}/zarn_data: Not a directory (os error 20)"},
        LocationFault{"RenameFails",
                      [](const std::filesystem::path& base, FaultyFileOps& ops) {
                        ops.fail(Op::Rename, (base / "zarn_data").string(), EIO);
                        return base.string();
                      },
                      true, "Invalid request: Cannot replace {}/zarn_data/zarn.db: Input/output error (os error 5)"},
        LocationFault{"FlushFails",
                      [](const std::filesystem::path& base, FaultyFileOps& ops) {
                        // The path ends in the first letters of a temporary copy's name. The fault
                        // thus strikes the flush of the new copy, before it could replace the old
                        // one.
                        ops.fail(Op::FlushFile, (base / "zarn_data" / ".zarn-").string(), EIO);
                        return base.string();
                      },
                      true, "Invalid request: Input/output error (os error 5)"},
        LocationFault{"CopyHoldsAChangedLetter",
                      [](const std::filesystem::path& base, FaultyFileOps& ops) {
                        // The damaged copy passes quick_check, so this row would go unnoticed if
                        // the save relied on SQLite's check and did not compare the copy with its
                        // source.
                        ops.damage_copies(base.string(), &change_a_stored_letter);
                        return base.string();
                      },
                      true, "Invalid request: Database integrity check failed"},
        LocationFault{"CopyCutShort",
                      [](const std::filesystem::path& base, FaultyFileOps& ops) {
                        ops.damage_copies(base.string(), [](const std::filesystem::path& copy) {
                          // Half of the file is missing, yet the message is the same as for a
                          // changed letter: a copy that differs from its source is refused,
                          // however it differs.
                          std::filesystem::resize_file(copy, std::filesystem::file_size(copy) / 2);
                        });
                        return base.string();
                      },
                      true, "Invalid request: Database integrity check failed"},
        LocationFault{"CopyCannotBeReadBack",
                      [](const std::filesystem::path& base, FaultyFileOps& ops) {
                        // The copy itself may be good, but it cannot be compared. It counts as
                        // failed, and the mirror keeps the earlier copy.
                        ops.fail(Op::CompareFiles, base.string(), EIO);
                        return base.string();
                      },
                      true, "Invalid request: Input/output error (os error 5)"},
        LocationFault{
            "CopyFailsOnAFullDisk",
            [](const std::filesystem::path& base, FaultyFileOps& ops) {
              ops.fail(Op::CopyFile, base.string(), ENOSPC);
              return base.string();
            },
            true,
            "Invalid request: Cannot write temporary copy in {}/zarn_data: No space left on device (os error 28)"},
        LocationFault{"PathFromAWindowsDatabase",
                      [](const std::filesystem::path&, FaultyFileOps&) { return std::string("D:\\Backup"); }, false,
                      "Invalid request: Backup folder must be an absolute path starting with /"}),
    [](const auto& info) { return std::string(info.param.name); });

// Locations are served side by side, so they end in any order: a slow first location that fails, a good
// one, and one that fails at once. What the save tells is in location order all the same.
TEST_F(SaveTest, OutcomesAreToldInLocationOrderWhateverOrderTheLocationsEndIn) {
  const auto slow = folder("slow"), good = folder("good"), broken = folder("broken");
  write_file(broken, "not a folder");
  set_backup_paths({slow.string(), good.string(), broken.string()});
  FaultyFileOps ops;
  ScopedFileOps scoped(ops);
  // With a delay of 300 ms the first location ends after "broken", which fails as soon as it tries
  // to make its folder. Told in order of ending, the lines below would be swapped.
  ops.delay(Op::Rename, slow.string(), std::chrono::milliseconds(300));
  // Fails one rename and no more. EIO is not retried, so that one is enough to fail this save,
  // while the snapshot save further down finds the location working.
  ops.fail(Op::Rename, slow.string(), EIO, 1);
  events.clear();

  ASSERT_TRUE(write_probe("side by side").ok);
  const std::string slow_error = "Invalid request: Cannot replace " + (slow / "zarn_data" / "zarn.db").string() +
                                 ": Input/output error (os error 5)";
  const std::string broken_error = "Invalid request: Cannot create copy folder " + (broken / "zarn_data").string() +
                                   ": Not a directory (os error 20)";
  // One event carries both failures, a line for each, in the order in which the locations are
  // listed.
  EXPECT_THAT(warnings(), ElementsAre(kFailedHeader + slow.string() + ": " + slow_error + "\n" + broken.string() +
                                      ": " + broken_error));
  EXPECT_EQ(status_error(slow), slow_error);
  EXPECT_EQ(status_error(good), Json(nullptr));
  EXPECT_EQ(status_error(broken), broken_error);
  EXPECT_EQ(setting_in(good / "zarn_data" / "zarn.db", "probe"), "side by side");

  // With the file out of the way the folder can be created, so the next save succeeds everywhere
  // and clears both errors.
  std::filesystem::remove(broken);
  auto saved = save(true);
  ASSERT_TRUE(saved) << saved.error().display();
  // The application data folder comes first, followed by the extra locations as they were listed.
  const std::vector<std::filesystem::path> in_order{app_data(), slow, good, broken};
  ASSERT_EQ(saved->size(), in_order.size());
  // Compares the start of each path, as the time stamp in the snapshot's folder name is not known
  // beforehand.
  for (std::size_t i = 0; i < in_order.size(); ++i)
    EXPECT_TRUE((*saved)[i].starts_with((in_order[i] / "zarn_backup").string() + "/")) << (*saved)[i];
  EXPECT_EQ(status_error(slow), Json(nullptr));
  EXPECT_EQ(status_error(broken), Json(nullptr));
}

TEST_F(SaveTest, ASnapshotThatCannotBeMadeFailsTheLocation) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  FaultyFileOps ops;
  ScopedFileOps scoped(ops);
  // The fault covers the snapshot folder but not zarn_data, so the mirror can still be written.
  // The location counts as failed even so, because a snapshot was asked for.
  ops.fail(Op::CreateDirectories, (usb / "zarn_backup").string(), EIO);
  auto saved = save(true);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().display(),
            kFailedHeader + usb.string() + ": Invalid request: Input/output error (os error 5)");
  EXPECT_EQ(snapshot_names(app_data()).size(), 1u) << "the other locations still get theirs";
}

TEST_F(SaveTest, AnOldSnapshotThatCannotBeRemovedFailsTheLocationButKeepsTheNewOne) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  // Fills the location up to the limit of three, so the next snapshot is the first that needs an
  // old one removed.
  for (int i = 0; i < 3; ++i) ok("backup_database", {{"destinations", Json::array()}});
  const std::string oldest = snapshot_names(usb).front();
  FaultyFileOps ops;
  ScopedFileOps scoped(ops);
  // Concerns the oldest snapshot on "usb" alone; pruning in the application data folder goes on as
  // usual.
  ops.fail(Op::RemoveFile, (usb / "zarn_backup" / oldest).string(), EIO);

  auto saved = save(true);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().display(),
            kFailedHeader + usb.string() + ": Invalid request: Backup was created but the older backup in " +
                (usb / "zarn_backup" / oldest).string() + " could not be removed: Input/output error (os error 5)");
  // Four here are the three old ones and the new one, which is kept although the location reports
  // an error. The application data folder was pruned back to three.
  EXPECT_EQ(snapshot_names(usb).size(), 4u);
  EXPECT_EQ(snapshot_names(app_data()).size(), 3u);
}

TEST_F(SaveTest, ShortBusySpellsAreRiddenOutAndLongOnesReported) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  const auto mirror = usb / "zarn_data" / "zarn.db";
  {
    FaultyFileOps ops;
    ScopedFileOps scoped(ops);
    // The first two renames find the file busy and the third succeeds, which gives three attempts
    // and no warning.
    ops.fail(Op::Rename, mirror.string(), EBUSY, 2);
    ASSERT_TRUE(write_probe("retried").ok);
    EXPECT_THAT(warnings(), IsEmpty());
    EXPECT_EQ(ops.attempts(Op::Rename, mirror.string()), 3);
    EXPECT_EQ(setting_in(mirror, "probe"), "retried");
  }
  {
    FaultyFileOps ops;
    ScopedFileOps scoped(ops);
    // This fault does not end. The save gives up after five attempts, and the four pauses between
    // them add up to at least 750 ms, which is why the time is measured.
    ops.fail(Op::Rename, mirror.string(), EACCES);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(write_probe("locked").ok);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(750));
    EXPECT_EQ(ops.attempts(Op::Rename, mirror.string()), 5);
    EXPECT_THAT(warnings(), ElementsAre(kFailedHeader + usb.string() + ": Invalid request: Cannot replace " +
                                        mirror.string() + ": Permission denied (os error 13)"));
    // The mirror still holds the value from the block above: the write "locked" reached the
    // working database but not this location.
    EXPECT_EQ(setting_in(mirror, "probe"), "retried");
  }
  {
    FaultyFileOps ops;
    ScopedFileOps scoped(ops);
    ops.fail(Op::Rename, mirror.string(), EIO);
    ASSERT_TRUE(write_probe("broken").ok);
    EXPECT_EQ(ops.attempts(Op::Rename, mirror.string()), 1) << "an error that is not a busy file is not retried";
  }
}

// The rename has happened when the folder is flushed: a failed flush is told as what it is, and must not send
// the rename round again.
TEST_F(SaveTest, AFolderThatCannotBeFlushedAfterTheRenameIsToldAsSuch) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  const auto mirror = usb / "zarn_data" / "zarn.db";
  {
    FaultyFileOps ops;
    ScopedFileOps scoped(ops);
    // Fails one flush of the folder. The copy is already in place by then, so the location reports
    // an error although its mirror is new.
    ops.fail(Op::FlushFolder, (usb / "zarn_data").string(), EIO, 1);
    events.clear();
    ASSERT_TRUE(write_probe("flush failed").ok);
    // One rename shows that the failed flush did not send the copy through the retries meant for
    // busy files.
    EXPECT_EQ(ops.attempts(Op::Rename, mirror.string()), 1);
    const std::string error = "Invalid request: The new copy is in place at " + mirror.string() +
                              ", but its folder could not be flushed, so it may not survive a power cut: "
                              "Input/output error (os error 5)";
    EXPECT_THAT(warnings(), ElementsAre(kFailedHeader + usb.string() + ": " + error));
    EXPECT_EQ(status_error(usb), error);
    EXPECT_EQ(setting_in(mirror, "probe"), "flush failed") << "the mirror holds the new copy";
    EXPECT_EQ(pragma_text(mirror, "quick_check"), "ok");
  }
  // The next save gets its flush, which clears the error of the location without a warning.
  events.clear();
  ASSERT_TRUE(write_probe("flushed").ok);
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(status_error(usb), Json(nullptr));
  {
    // A file system that cannot flush folders at all still keeps its copies.
    FaultyFileOps ops;
    ScopedFileOps scoped(ops);
    // EINVAL is what a file system answers when it has no such operation. It is taken as "not
    // supported", unlike the EIO above, so neither a warning nor an error follows.
    ops.fail(Op::FlushFolder, (usb / "zarn_data").string(), EINVAL);
    events.clear();
    ASSERT_TRUE(write_probe("no folder flush").ok);
    EXPECT_THAT(warnings(), IsEmpty());
    EXPECT_EQ(setting_in(mirror, "probe"), "no folder flush");
  }
}

// Another program that keeps writing the working database, as fast as its disk allows, all through a save.
class SaveWhileWrittenTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    set_backup_paths({usb.string()});
    // Adds 6000 rows of 4000 bytes, about 24 MB, so that the copy takes long enough for the writer
    // to commit while it runs. Random bytes make each row different.
    ASSERT_TRUE(raw_db().execute_batch(
        "CREATE TABLE ballast(b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < 6000) INSERT INTO ballast SELECT randomblob(4000) FROM n;"));
  }

  // The save, begun once the writer has committed at least once; `written` is the last value it committed.
  Result<std::vector<std::string>> save_while_written(int& written) {
    // The limit is shared by the whole process, so the old value is kept here and put back once
    // the writer has ended.
    const auto bound = data_safety::busy_wait_limit();
    // A copy sent back to its first page at every commit would give up after this long.
    data_safety::set_busy_wait_limit(std::chrono::milliseconds(300));
    std::atomic<bool> stop{false};
    // Stays at -1 until the first commit has succeeded; the loop below waits for that before it
    // starts the save.
    std::atomic<int> last{-1};
    std::thread writer([&] {
      auto connection = raw_db();
      (void)connection.execute_batch("PRAGMA synchronous=OFF");
      // A number goes into `last` only if its update succeeded. An update refused because the
      // database is busy is skipped, and the next round tries the next number.
      for (int i = 0; !stop; ++i)
        if (sqlite::execute(connection, "UPDATE settings SET value=?1 WHERE key='currency'", std::to_string(i)))
          last = i;
    });
    while (last < 0) std::this_thread::yield();
    auto saved = save(false);
    // The writer is stopped and joined before `last` is read, so the value handed back is final
    // and not one that is still moving.
    stop = true;
    writer.join();
    data_safety::set_busy_wait_limit(bound);
    written = last;
    return saved;
  }

  const std::filesystem::path usb = folder("usb");
  // Built from `usb`, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  const std::filesystem::path mirror = usb / "zarn_data" / "zarn.db";
};

// The save copies one state of the database whole, however often the other program commits meanwhile.
TEST_F(SaveWhileWrittenTest, TheCopyIsOneCommittedStateOfTheWorkingDatabase) {
  // The writer counts upwards, so the number found in the mirror tells which state was copied. It
  // must be one the writer had committed, and all rows of the ballast must be there with it.
  int written = 0;
  auto saved = save_while_written(written);
  ASSERT_TRUE(saved) << saved.error().display();
  EXPECT_EQ(pragma_text(mirror, "quick_check"), "ok");
  const std::string currency = setting_in(mirror, "currency");
  // Digits show that the copy holds a value from the writer and not the setting that was there
  // before. The check also has to come before stoi, which throws on other text.
  ASSERT_THAT(currency, ::testing::MatchesRegex("[0-9]+"));
  // The writer goes on during the save, so the copied number may be smaller than the last one, but
  // a larger one was never committed.
  EXPECT_LE(std::stoi(currency), written);
  auto copy = sqlite::Connection::open(mirror, SQLITE_OPEN_READONLY);
  ASSERT_TRUE(copy);
  EXPECT_EQ(sqlite::query_one(*copy, "SELECT count(*) FROM ballast", sqlite::first_i64), 6000);
}

// Where another program commits between the save's openings of the working database, the state the save
// copies can only be checked once it is copied; a damaged one still never reaches a location.
TEST_F(SaveWhileWrittenTest, ADamagedWorkingDatabaseWrittenAtEveryOpeningIsRefused) {
  ASSERT_TRUE(write_probe("before").ok);
  const std::string mirror_before = file_bytes(mirror);
  // Opened before the faulty disk is installed, so this connection does not set off the hook that
  // uses it.
  auto writer = raw_db();
  // Stores a NULL and then changes the table's definition to forbid it. The pages stay readable
  // and ordinary commits still work, which the hook below depends on.
  ASSERT_TRUE(
      writer.execute_batch("CREATE TABLE probe_t(a); INSERT INTO probe_t VALUES (NULL); PRAGMA writable_schema=ON;"
                           "UPDATE sqlite_master SET sql='CREATE TABLE probe_t(a NOT NULL)' WHERE name='probe_t';"));
  int commits = 0;
  FaultyVfs disk;
  // Commits a new currency before the working database is opened, so a check made at one opening
  // says nothing certain about the state seen at the next. The captured writer and counter are
  // declared earlier and outlive the hook.
  disk.before_opening(working_db().string(), "zarn.db", [&] {
    ASSERT_TRUE(
        sqlite::execute(writer, "UPDATE settings SET value=?1 WHERE key='currency'", std::to_string(++commits)));
  });
  auto saved = save(false);
  // Shows that the hook did run; otherwise the test would merely repeat the plain case of a
  // damaged database.
  ASSERT_GT(commits, 0);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().display(), "Invalid request: Database integrity check failed");
  EXPECT_EQ(file_bytes(mirror), mirror_before);
  EXPECT_THAT(temporaries(mirror.parent_path()), IsEmpty());
  EXPECT_THAT(temporaries(working_db().parent_path()), IsEmpty());
}

// The fault lies in the source, so no location is to blame. "usb" therefore gets no error, and
// "bad" keeps the one from the save before, neither cleared nor replaced.
TEST_F(SaveTest, AWorkingDatabaseThatCannotBeCopiedLeavesEveryLocationAsItWas) {
  const auto usb = folder("usb"), bad = folder("bad");
  write_file(bad, "a file");
  set_backup_paths({usb.string(), bad.string()});
  ASSERT_TRUE(write_probe("before").ok);
  // Taken from a save that reached the locations, for comparison after the one that does not get
  // that far.
  const std::string bad_error = status_error(bad).get<std::string>();
  const auto mirror = usb / "zarn_data" / "zarn.db";
  const std::string mirror_before = file_bytes(mirror);

  // A NULL where the schema now says NOT NULL: the quick_check of the working database's snapshot reports it.
  {
    // The braces close this connection before the save starts, so the damage is committed and
    // nothing holds the database open.
    auto db = raw_db();
    ASSERT_TRUE(
        db.execute_batch("CREATE TABLE probe_t(a); INSERT INTO probe_t VALUES (NULL); PRAGMA writable_schema=ON;"
                         "UPDATE sqlite_master SET sql='CREATE TABLE probe_t(a NOT NULL)' WHERE name='probe_t';"));
  }
  auto saved = save(true);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().display(), "Invalid request: Database integrity check failed");
  EXPECT_EQ(file_bytes(mirror), mirror_before);
  EXPECT_THAT(temporaries(mirror.parent_path()), IsEmpty());
  // A snapshot was asked for, but the check of the source comes first, so not even its folder is
  // left behind.
  EXPECT_THAT(snapshot_names(usb), IsEmpty());
  EXPECT_EQ(status_error(usb), Json(nullptr));
  EXPECT_EQ(status_error(bad), bad_error);
  EXPECT_THAT(temporaries(working_db().parent_path()), IsEmpty());
}

TEST_F(SaveTest, ALocationErrorLastsUntilTheNextGoodSaveThere) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  {
    FaultyFileOps ops;
    ScopedFileOps scoped(ops);
    // Active inside this block alone. The write after it goes through the normal file operations
    // again and succeeds.
    ops.fail(Op::Rename, usb.string(), EIO);
    ASSERT_TRUE(write_probe("1").ok);
  }
  EXPECT_EQ(status_error(usb), "Invalid request: Cannot replace " + (usb / "zarn_data" / "zarn.db").string() +
                                   ": Input/output error (os error 5)");
  ASSERT_TRUE(write_probe("2").ok);
  EXPECT_EQ(status_error(usb), Json(nullptr));
}

// Covers three folders: that of the working database, the mirror's and an unfinished snapshot's. A
// leftover goes if its name has the form of a temporary and its file time is old enough; a file
// that fails either test stays.
TEST_F(SaveTest, TemporariesLeftByACrashAreRemovedOnceTheyAreOld) {
  const auto usb = folder("usb");
  set_backup_paths({usb.string()});
  const auto working_folder = working_db().parent_path();
  const auto cut_snapshot = usb / "zarn_backup" / "2019-01-01_00-00-00-000000000";
  // Sets the file time back by an hour, since the age is judged by that and not by the time stamp
  // in the name.
  const auto old = [](const std::filesystem::path& file) {
    write_file(file, "left over");
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  };
  old(working_folder / ".zarn-snapshot-2019-01-01_00-00-00-000000000-7.tmp");
  old(working_folder / ".zarn-snapshot-2019-01-01_00-00-00-000000000-7.tmp-wal");
  old(working_folder / ".zarn-restore-2019-01-01_00-00-00-000000000-8.tmp");
  // Old enough to be removed and with the right first letters, but without the rest of the form,
  // so it must stay.
  old(working_folder / ".zarn-notes.txt");
  // Written just now and therefore kept. It could belong to a save that is still running, and
  // removing it would break that copy.
  write_file(working_folder / ".zarn-2030-01-01_00-00-00-000000000-9.tmp", "another program's copy in progress");
  old(usb / "zarn_data" / ".zarn-2019-01-01_00-00-00-000000000-3.tmp");
  old(cut_snapshot / ".zarn-2019-01-01_00-00-00-000000000-4.tmp");

  ok("backup_database", {{"destinations", Json::array()}});
  EXPECT_THAT(temporaries(working_folder), ElementsAre(".zarn-2030-01-01_00-00-00-000000000-9.tmp", ".zarn-notes.txt"));
  EXPECT_THAT(temporaries(usb / "zarn_data"), IsEmpty());
  // The folder held nothing but the old temporary. Once that is gone it is empty, and it is
  // removed as well.
  EXPECT_FALSE(std::filesystem::exists(cut_snapshot));
}

TEST_F(SaveTest, OnlyASuccessfulWriteClearsTheCloseTimeFlag) {
  // Taken by reference: this is the flag the program itself uses, and a copy would not show the
  // changes made by the commands below.
  auto& done = data_safety::exit_backup_done();
  done = true;
  ok("backup_database", {{"destinations", Json::array()}});
  EXPECT_TRUE(done) << "the backup command leaves the flag alone";
  // The value is not a valid number of its kind, so the settings are refused before anything is
  // written.
  error("save_settings", {{"settings", {{{"key", "business_gstin"}, {"value", "bad"}}}}});
  EXPECT_TRUE(done) << "a refused write saves nothing";
  ASSERT_TRUE(write_probe("changed").ok);
  EXPECT_FALSE(done);
}

// A small tmpfs that fills up, where this machine lets the tests mount one.
class TmpfsMount {
 public:
  // Mounting needs rights that a test run often lacks. A failure is not reported here but kept in
  // `mounted_`, so that the test can skip itself.
  explicit TmpfsMount(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    // Two megabytes leave room for a first good copy and are quickly filled afterwards.
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m") == 0;
  }
  ~TmpfsMount() {
    // Detaches the mount even if a file in it is still open, so the folder beneath can be cleaned
    // up. Nothing is unmounted when the mount did not succeed.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

// Takes every free byte of the file system that holds `file`.
void fill_disk(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  const std::string chunk(4096, 'x');
  // Flushes after each block of 4096 bytes, as the stream would otherwise keep data in its buffer
  // and notice the full disk late. The loop ends when a write or a flush fails, which is the aim
  // here.
  while (out.write(chunk.data(), static_cast<std::streamsize>(chunk.size())) && out.flush()) {
  }
}

TEST_F(SaveTest, AFullDiskFailsOnlyItsLocation) {
  const auto stick = folder("stick"), other = folder("other");
  TmpfsMount tmpfs(stick);
  // Has to come before the location is used; on the ordinary disk beneath, the filler would go on
  // growing until that disk was full.
  if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  set_backup_paths({stick.string(), other.string()});
  ASSERT_TRUE(write_probe("before").ok);
  // Comes after the first good copy, so the next one finds no room for its temporary file while
  // the old mirror is still in place.
  fill_disk(stick / "filler");
  events.clear();

  ASSERT_TRUE(write_probe("after").ok);
  EXPECT_THAT(warnings(),
              ElementsAre(kFailedHeader + stick.string() + ": Invalid request: Cannot write temporary copy in " +
                          (stick / "zarn_data").string() + ": No space left on device (os error 28)"));
  EXPECT_EQ(setting_in(other / "zarn_data" / "zarn.db", "probe"), "after");
  // The old copy survives because the new one is written beside it and replaces it only when
  // complete. The price is that a location needs room for both at once.
  EXPECT_EQ(setting_in(stick / "zarn_data" / "zarn.db", "probe"), "before");
  EXPECT_EQ(pragma_text(stick / "zarn_data" / "zarn.db", "quick_check"), "ok");
  EXPECT_THAT(tree(stick), ElementsAre("filler", "zarn_data", "zarn_data/zarn.db")) << "the partial copy is removed";

  // Frees the space again. The next save needs no other repair: it writes the copy and clears the
  // error of the location.
  std::filesystem::remove(stick / "filler");
  events.clear();
  ASSERT_TRUE(write_probe("room again").ok);
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(setting_in(stick / "zarn_data" / "zarn.db", "probe"), "room again");
  EXPECT_EQ(status_error(stick), Json(nullptr));
}

}  // namespace
}  // namespace orvo::testing
