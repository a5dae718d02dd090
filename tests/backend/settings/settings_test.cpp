/*
 * Checks how settings are saved and read back, how GST mode is derived from them, and how AppError
 * values read as text. Most tests send a batch through save_settings and then compare what
 * get_settings returns, so they cover validation, storage and reply together. The tests of the
 * single-key readers and of GST mode instead call the repository functions on an open connection.
 * Two tests plant a trigger or a row through raw_db, and run get_settings before it because their
 * SQL needs the settings table to exist.
 */
#include <gmock/gmock.h>

#include "data_safety/working_path.hpp"
#include "repositories/settings/settings.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

namespace settings = repositories::settings;

// Builds an array of key/value objects rather than one object, so the order and any repeated keys
// reach the command: two "currency" pairs stay two elements.
Json pairs(std::initializer_list<std::pair<std::string, std::string>> list) {
  Json out = Json::array();
  for (const auto& [key, value] : list) out.push_back({{"key", key}, {"value", value}});
  return out;
}

class SettingsTest : public BackendTest {
 protected:
  // Callers index the returned map with [], so a missing row reads as "" just like an empty value.
  // Use count where the two must be told apart.
  std::map<std::string, std::string> stored() {
    std::map<std::string, std::string> out;
    for (const auto& s : ok("get_settings")) out[s["key"]] = s["value"];
    return out;
  }
  sqlite::Connection connection() {
    auto opened = data_safety::open_working_database(app, database::Access::ReadWrite);
    EXPECT_TRUE(opened) << opened.error().display();
    return std::move(*opened);
  }
};

TEST_F(SettingsTest, BusinessGstinRuleAppliesToEveryPairWithTheKey) {
  const std::string refusal = "Invalid request: Business GSTIN must contain exactly 15 capital letters and numbers";
  struct Case {
    Json settings;
    bool accepted;
  };
  // The value without its final 5 has 14 characters, so the rows with an added space or hyphen are
  // 15 long and must fail on the character itself, not on length. The row with Ž has 15 characters
  // but 16 bytes in UTF-8. The last row shows that the key is matched with its case.
  const std::vector<Case> cases = {
      {pairs({{"business_gstin", "29ABCDE1234F1Z5"}}), true},
      {pairs({{"business_gstin", ""}}), true},
      {pairs({{"business_gstin", "29ABCDE1234F1Z"}}), false},
      {pairs({{"business_gstin", "29ABCDE1234F1Z55"}}), false},
      {pairs({{"business_gstin", "29abcde1234F1Z5"}}), false},
      {pairs({{"business_gstin", " 29ABCDE1234F1Z"}}), false},
      {pairs({{"business_gstin", "29ABCDE1234F1Z "}}), false},
      {pairs({{"business_gstin", "29ABCDE-1234F1Z"}}), false},
      {pairs({{"business_gstin", "29ABCDE1234F1Ž5"}}), false},
      // The save keeps the last pair, so a valid first pair must not let a malformed second one through.
      {pairs({{"business_gstin", "29ABCDE1234F1Z5"}, {"business_gstin", "bad"}}), false},
      {pairs({{"business_gstin", "bad"}, {"business_gstin", "29ABCDE1234F1Z5"}}), false},
      {pairs({{"Business_GSTIN", "not checked"}}), true},
  };
  for (const auto& c : cases) {
    // A harmless pair goes at the end of each batch. Whether it is stored afterwards tells if the
    // batch was written.
    auto with_other = c.settings;
    with_other.push_back({{"key", "business_phone"}, {"value", "written with it"}});
    auto reply = call("save_settings", {{"settings", with_other}});
    EXPECT_EQ(reply.ok, c.accepted) << dump_json(c.settings);
    if (!c.accepted) {
      EXPECT_EQ(reply.value, refusal);
      EXPECT_EQ(stored()["business_phone"], "") << "nothing of a refused save is written";
    } else {
      EXPECT_EQ(stored()["business_phone"], "written with it");
      // The cases share one database, so the phone is blanked again. Otherwise the next refused
      // case would find the value left by this accepted one.
      ok("save_settings", {{"settings", pairs({{"business_phone", ""}})}});
    }
  }
}

TEST_F(SettingsTest, SaveStoresAnyKeyAsSentAndKeepsTheLastOfRepeatedKeys) {
  ok("save_settings", {{"settings", pairs({{"custom_print_job_a4", "{\"elements\":[]}"},
                                           {"", "empty key"},
                                           {" spaced ", "  kept  "},
                                           {"currency", "USD"},
                                           {"currency", "EUR"},
                                           {"business_name", ""}})}});
  auto values = stored();
  EXPECT_EQ(values["custom_print_job_a4"], "{\"elements\":[]}");
  EXPECT_EQ(values[""], "empty key");
  EXPECT_EQ(values[" spaced "], "  kept  ");
  EXPECT_EQ(values["currency"], "EUR");
  EXPECT_EQ(values["business_name"], "") << "an emptied seed is not reset at later openings";
  EXPECT_EQ(ok("save_settings", {{"settings", Json::array()}}), nullptr);
  // The empty key saved above sorts before every longer key.
  EXPECT_EQ(ok("get_settings").front()["key"], "") << "keys are ordered byte by byte";
}

TEST_F(SettingsTest, FailedPairRollsBackTheWholeBatch) {
  ok("get_settings");
  // RAISE(ABORT) undoes just the statement that fired the trigger. Pairs written by earlier
  // statements stay unless the save rolls back its own transaction.
  raw_db().execute_batch(
      "CREATE TRIGGER refuse_boom BEFORE INSERT ON settings WHEN NEW.key='boom' BEGIN SELECT RAISE(ABORT,'boom "
      "refused'); END");
  // The refused pair comes last, after one pair that changes a seeded row and one that adds a new
  // row, so both kinds of write have to be undone.
  EXPECT_EQ(error("save_settings", {{"settings", pairs({{"currency", "USD"}, {"first_new", "1"}, {"boom", "x"}})}}),
            "Database error: boom refused");
  auto values = stored();
  EXPECT_EQ(values["currency"], "INR");
  EXPECT_EQ(values.count("first_new"), 0u);
}

TEST_F(SettingsTest, SingleKeyReadersGiveTheirDefaultOnlyForAMissingRow) {
  ok("save_settings", {{"settings", pairs({{"job_prefix", ""},
                                           {"invoice_next_number", "abc"},
                                           {"estimate_next_number", "  42nd"},
                                           {"job_next_number", "-7"}})}});
  auto c = connection();
  EXPECT_EQ(settings::read_text(c, "job_prefix", "JOB"), "");
  EXPECT_EQ(settings::read_text(c, "backup_paths", ""), "");
  EXPECT_EQ(settings::read_text(c, "default_sales_gst_rate", "18"), "18");
  // A stored counter is read by its leading integer: "abc" has none and gives 0, while "  42nd"
  // skips the blanks and stops at the n. The default of 1 is for a missing row.
  EXPECT_EQ(settings::read_counter(c, "invoice_next_number"), 0);
  EXPECT_EQ(settings::read_counter(c, "estimate_next_number"), 42);
  EXPECT_EQ(settings::read_counter(c, "job_next_number"), -7);
  EXPECT_EQ(settings::read_counter(c, "never_written_number"), 1);
}

TEST_F(SettingsTest, GstModeFollowsTheFlagAndOtherwiseTheGstin) {
  struct Case {
    std::optional<std::string> flag;
    std::string gstin;
    bool enabled;
  };
  // A flag of true, yes or 1 in any case turns the mode on, without trimming. "false" wins over a
  // filled GSTIN, but an empty or missing flag leaves the choice to the GSTIN, which counts as
  // absent when it is only blanks.
  const std::vector<Case> cases = {
      {"true", "", true},
      {"TRUE", "", true},
      {"Yes", "", true},
      {"1", "", true},
      {"false", "29ABCDE1234F1Z5", false},
      {" true", "", false},
      {"on", "", false},
      {"", "29ABCDE1234F1Z5", true},
      {"", "   ", false},
      {std::nullopt, "X", true},
      {std::nullopt, "", false},
  };
  for (const auto& c : cases) {
    // Each case gets its own folder, since an upsert cannot remove a gst_enabled row left by an
    // earlier case. The folder is declared first, so it is destroyed after the connection inside
    // it.
    TempDir folder;
    AppHandle handle(folder.path(), {});
    auto opened = data_safety::open_working_database(handle, database::Access::ReadWrite);
    ASSERT_TRUE(opened);
    std::vector<settings::Setting> values{{"business_gstin", c.gstin}};
    if (c.flag) values.push_back({"gst_enabled", *c.flag});
    // Writing through the repository avoids the command's GSTIN rule, which would refuse "X" and
    // the blanks.
    ASSERT_TRUE(settings::upsert_settings(*opened, values));
    EXPECT_EQ(settings::gst_mode_enabled(*opened), c.enabled) << c.flag.value_or("(none)") << " / " << c.gstin;
  }
}

TEST_F(SettingsTest, TextThatIsNotUtf8ReachesTheReplyAsReplacementCharacters) {
  ok("get_settings");
  // The bytes are A, a stray ff, B, and c3, which opens a two-byte sequence that never ends. Each
  // bad byte becomes one U+FFFD.
  raw_db().execute_batch("INSERT INTO settings(key, value) VALUES('broken', CAST(x'41ff42c3' AS TEXT))");
  // The literal is split because B is a hex digit and would otherwise be read as part of the \xBD
  // escape.
  EXPECT_EQ(stored()["broken"],
            "A\xEF\xBF\xBD"
            "B\xEF\xBF\xBD");
}

TEST(AppErrorDisplay, EachKindHasItsText) {
  EXPECT_EQ(AppError::invalid_request("").display(), "Invalid request: ");
  EXPECT_EQ(AppError::app_data_unavailable().display(), "Application data directory is unavailable");
  EXPECT_EQ(AppError::sqlite("FOREIGN KEY constraint failed").display(),
            "Database error: FOREIGN KEY constraint failed");
  EXPECT_EQ(AppError::os_error(2).display(), "Invalid request: No such file or directory (os error 2)");
  EXPECT_EQ(AppError::invalid_request("Restore cancelled: " + AppError::invalid_request("x").display()).display(),
            "Invalid request: Restore cancelled: Invalid request: x");
}

}  // namespace
}  // namespace orvo::testing
