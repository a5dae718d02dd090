// The backup page in the real web view and window, through the real bridge: two folders chosen with the
// folder picker (zenity stood in for), then a backup on demand whose snapshots must be on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../backend/platform/fakes.hpp"
#include "page_window.hpp"

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;

class BackupWindow : public PageWindow {
 protected:
  void SetUp() override {
    register_shop();
    open_page();
  }
};

TEST_F(BackupWindow, TwoChosenFoldersReceiveTheSnapshotsOfBackUpNow) {
  const fs::path usb = temp.path() / "usb";
  const fs::path nas = temp.path() / "nas";
  fs::create_directories(usb);
  fs::create_directories(nas);
  // Each run of the folder picker answers the next folder.
  FakePrograms fakes(temp.path() / "bin");
  const fs::path answers = temp.path() / "answers";
  std::ofstream(answers) << usb.string() << "\n" << nas.string() << "\n";
  const fs::path runs = temp.path() / "runs";
  fakes.add("zenity", "n=$(($(cat '" + runs.string() + "' 2>/dev/null || echo 0) + 1))\necho $n > '" + runs.string() +
                          "'\nsed -n \"${n}p\" '" + answers.string() + "'\n");

  script("document.querySelector('.nav-item[data-page=settings]').click();");
  wait_for("document.querySelector('.settings-page-tab[data-page=settings-backup]') !== null");
  script("document.querySelector('.settings-page-tab[data-page=settings-backup]').click();");
  wait_for("document.querySelector('#data-safety-status p') !== null");
  for (int chosen = 1; chosen <= 2; ++chosen) {
    script("document.getElementById('browse-backup-folder').click();");
    wait_for("document.querySelectorAll('.backup-folder-item').length === " + std::to_string(chosen));
  }
  script("document.getElementById('backup-now').click();");
  wait_for("document.querySelector('#backup-message .success') !== null");

  const Json lines = script("return document.getElementById('backup-message').innerText.split('\\n');");
  ASSERT_EQ(lines.size(), 4u) << lines.dump();
  EXPECT_EQ(lines[0], "Backups created:");
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_TRUE(fs::is_regular_file(lines[i].get<std::string>())) << lines[i];
  // <folder>/zarn_backup/<time>/zarn_backup.db; the first is the application-data folder's.
  EXPECT_EQ(fs::path(lines[2].get<std::string>()).parent_path().parent_path(), usb / "zarn_backup");
  EXPECT_EQ(fs::path(lines[3].get<std::string>()).parent_path().parent_path(), nas / "zarn_backup");
  EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'backup_paths'"), usb.string() + "\n" + nas.string());
  keep_picture("backup-window-800x600");
}

}  // namespace
}  // namespace orvo::testing
