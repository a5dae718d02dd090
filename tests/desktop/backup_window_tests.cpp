// The backup page in the real web view and window, through the real bridge: two folders chosen with the
// folder picker (zenity stood in for), then a backup on demand whose snapshots must be on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../backend/platform/fakes.hpp"
#include "../backend/test_support.hpp"
#include "dispatcher_answers.hpp"
#include "shell/page_origin.hpp"
#include "shell/web_view.hpp"
#include "view_driver.hpp"

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;

class BackupWindow : public BackendTest {
 protected:
  void SetUp() override {
    ok("register_owner", {{"request",
                           {{"ownerName", "Ravi"},
                            {"firmName", "Sai Mobile Care"},
                            {"address", "MG Road"},
                            {"phone", "9876543210"},
                            {"username", "owner"},
                            {"password", ""},
                            {"gstEnabled", false}}}});
    view = shell::create_page_view(dispatcher_answers(app, database));
    window = show_in_window(view);
    ASSERT_TRUE(load_uri(view, shell::kStartUri));
    ASSERT_TRUE(until("return document.getElementById('view') !== null;"));
  }

  void TearDown() override {
    if (window) gtk_widget_destroy(window);
  }

  Json script(const std::string& body) {
    auto result = run_script(view, body);
    EXPECT_TRUE(result) << result.error();
    return result.value_or(Json());
  }

  bool until(const std::string& condition) {
    return spin_until([&] { return script(condition) == true; });
  }

  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;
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
  ASSERT_TRUE(until("return document.querySelector('.settings-page-tab[data-page=settings-backup]') !== null;"));
  script("document.querySelector('.settings-page-tab[data-page=settings-backup]').click();");
  ASSERT_TRUE(until("return document.querySelector('#data-safety-status p') !== null;"));
  for (int chosen = 1; chosen <= 2; ++chosen) {
    script("document.getElementById('browse-backup-folder').click();");
    ASSERT_TRUE(
        until("return document.querySelectorAll('.backup-folder-item').length === " + std::to_string(chosen) + ";"));
  }
  script("document.getElementById('backup-now').click();");
  ASSERT_TRUE(until("return document.querySelector('#backup-message .success') !== null;"));

  const Json lines = script("return document.getElementById('backup-message').innerText.split('\\n');");
  ASSERT_EQ(lines.size(), 4u) << lines.dump();
  EXPECT_EQ(lines[0], "Backups created:");
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_TRUE(fs::is_regular_file(lines[i].get<std::string>())) << lines[i];
  // <folder>/zarn_backup/<time>/zarn_backup.db; the first is the application-data folder's.
  EXPECT_EQ(fs::path(lines[2].get<std::string>()).parent_path().parent_path(), usb / "zarn_backup");
  EXPECT_EQ(fs::path(lines[3].get<std::string>()).parent_path().parent_path(), nas / "zarn_backup");
  EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'backup_paths'"), usb.string() + "\n" + nas.string());
  EXPECT_TRUE(save_snapshot(view, fs::path(ORVO_TEST_ARTIFACTS) / "desktop" / "backup-window-800x600.png"));
}

}  // namespace
}  // namespace orvo::testing
