// Clearing business data: the typed confirmation, the one all-or-nothing transaction, what stays, and the
// data-safety save after it.

#include <gmock/gmock.h>

#include <map>

#include "data_safety/save.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

// Runs the command that empties the business tables and checks a refused confirmation, a full
// clearing and a failure partway. This list drives the row counts before and after, so a table
// added to it also needs a row in fill_business_tables, which insists on one in each. Whether a
// save ran is read from a shared flag that the fixture raises and a save lowers. The settings are
// read in two groups: the three counters, which restart at 1, and the rest, which must not change.
const std::vector<std::string> kBusinessTables = {
    "estimates", "invoice_items", "outsource_records", "service_notes", "job_status_history",
    "invoices",  "jobs",          "customers",         "purchases",     "item_master"};

class ClearingTest : public BackendTest {
 protected:
  // The flag lives outside the fixture, so it is raised before each test and lowered again
  // afterwards. Otherwise its state would carry over to the next test in the same process.
  ClearingTest() { data_safety::exit_backup_done().store(true); }
  ~ClearingTest() override { data_safety::exit_backup_done().store(false); }

  // The answer means something only if the flag was raised beforehand. A test whose preparation
  // runs other writing commands must raise it again just before the step it checks.
  bool saved_since() const { return !data_safety::exit_backup_done().load(); }

  // One row in every business table, linked as the application links them, and counters well past 1.
  void fill_business_tables() {
    ok("get_settings");  // creates the database
    // Rows that others point to come first: the customer before the job, and the invoice before
    // its items and the estimate converted into it. The counters get the value 42 and a change
    // time in the year 2000, so a later change to either is visible.
    ASSERT_TRUE(raw_db().execute_batch(R"sql(
      INSERT INTO customers(id, name, phone) VALUES (1, 'Ravi Kumar', '9847011111');
      INSERT INTO jobs(id, job_number, customer_id, device_type, issue_description)
        VALUES (1, 'RC-00041', 1, 'Phone', 'No power');
      INSERT INTO service_notes(job_id, body) VALUES (1, 'Battery swollen');
      INSERT INTO job_status_history(job_id, to_status) VALUES (1, 'received');
      INSERT INTO outsource_records(job_id, agency_name, item_description, work_details, sent_at)
        VALUES (1, 'Chip Lab', 'Board', 'Reflow', '2024-05-01');
      INSERT INTO invoices(id, invoice_number, job_id) VALUES (1, 'INV-00041', 1);
      INSERT INTO invoice_items(invoice_id, description) VALUES (1, 'Battery');
      INSERT INTO estimates(estimate_number, customer_name, phone, items_json, converted_invoice_id)
        VALUES ('EST-00041', 'Ravi Kumar', '9847011111', '[]', 1);
      INSERT INTO purchases(vendor_name, purchase_invoice_number, item_description, hsn_code, serial_number,
                            purchase_date, gst_type, gst_rate_basis_points, taxable_minor, total_minor)
        VALUES ('Kochi Traders', 'P-1', 'Battery', '8507', 'SN1', '2024-05-01', 'intra', 1800, 10000, 11800);
      INSERT INTO item_master(name) VALUES ('Screen guard');
      UPDATE settings SET value = '42', updated_at = '2000-01-01 00:00:00'
        WHERE key IN ('job_next_number', 'invoice_next_number', 'estimate_next_number');
    )sql"));
    ok("get_settings");  // the opening adds the purchased item to the item master, as any command would
    for (const auto& table : kBusinessTables) ASSERT_NE(rows(table), 0) << table;
  }

  std::int64_t rows(const std::string& table) const {
    return scalar("SELECT COUNT(*) FROM " + table).get<std::int64_t>();  // the names are this file's own
  }

  // Every setting but the three counters, with its time of change.
  Json other_settings() const {
    auto connection = raw_db();
    auto rows = sqlite::query_all(
        connection,
        "SELECT key, value, updated_at FROM settings "
        "WHERE key NOT IN ('job_next_number', 'invoice_next_number', 'estimate_next_number') ORDER BY key",
        [](sqlite::RowReader& row) {
          // The change time is part of the result, so a setting rewritten with the same value
          // still shows as a difference.
          return Json::array({row.text(0), row.text(1), row.text(2)});
        });
    // The function returns a value, and googletest's ASSERT macros work only in functions
    // returning void. A failed query is therefore reported here and answered with a null Json.
    EXPECT_TRUE(rows) << rows.error().display();
    return rows ? Json(*rows) : Json();
  }

  // The third element tells whether the change time has moved from the one set in
  // fill_business_tables. An untouched counter reads "42", false; a restarted one reads "1", true.
  Json counters() const {
    auto connection = raw_db();
    auto rows = sqlite::query_all(
        connection,
        "SELECT key, value, updated_at <> '2000-01-01 00:00:00' FROM settings "
        "WHERE key IN ('job_next_number', 'invoice_next_number', 'estimate_next_number') ORDER BY key",
        [](sqlite::RowReader& row) {
          // SQLite returns a comparison as 0 or 1, which is turned into a JSON boolean to match
          // the expected texts.
          return Json::array({row.text(0), row.text(1), row.i64(2) == 1});
        });
    EXPECT_TRUE(rows) << rows.error().display();
    return rows ? Json(*rows) : Json();
  }
};

TEST_F(ClearingTest, OnlyCLEARWithBlanksAroundItConfirms) {
  // Refused are another letter case, blanks alone, a blank inside the word, and anything added to
  // it.
  for (const std::string refused : {"clear", "Clear", "CLEAR!", "", "   ", "C LEAR", "CLEAR CLEAR", "CLEAR."}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(error("clear_business_data", {{"confirmation", refused}}), "Invalid request: Type CLEAR to confirm");
  }
  // This must come before the accepted cases, because the first of those opens the database and so
  // creates the file.
  EXPECT_FALSE(std::filesystem::exists(working_db())) << "a refused confirmation does not even open the database";
  EXPECT_FALSE(saved_since()) << "and runs no save";

  // The blanks that are trimmed include line breaks, the no-break space and the wide ideographic
  // space.
  for (const std::string accepted : {"CLEAR", "  CLEAR  ", "\nCLEAR\n", "\tCLEAR\r\n", "\u00A0CLEAR\u3000"}) {
    SCOPED_TRACE(accepted);
    EXPECT_EQ(ok("clear_business_data", {{"confirmation", accepted}}), Json(nullptr));  // an empty database too
  }
  EXPECT_TRUE(saved_since());
}

TEST_F(ClearingTest, EmptiesTheBusinessAndRestartsTheNumbersButKeepsTheProfileAndOwner) {
  ok("register_owner", {{"request", owner_registration()}});
  ok("set_login_password", {{"password", "Kochi service 2024"}});
  ok("save_settings", {{"settings",
                        {{{"key", "job_prefix"}, {"value", "RC"}},
                         {{"key", "custom_print_job_a4"}, {"value", R"({"name":"Ours","elements":[]})"}},
                         {{"key", "login_password_enabled"}, {"value", "true"}}}}});
  fill_business_tables();
  const Json settings_before = other_settings();
  // scalar reads a single value, so json_array packs the owner's row into one text. The password
  // hash and salt are part of the comparison.
  const Json owner_before =
      scalar("SELECT json_array(id, username, password_hash, password_salt, owner_name, active) FROM users");
  // The commands above may already have lowered the flag by saving, so it is raised again to make
  // the later check speak for the clearing alone.
  data_safety::exit_backup_done().store(true);

  EXPECT_EQ(ok("clear_business_data", {{"confirmation", "CLEAR"}}), Json(nullptr));

  for (const auto& table : kBusinessTables) EXPECT_EQ(rows(table), 0) << table;
  EXPECT_EQ(counters(), Json::parse(R"([["estimate_next_number","1",true],["invoice_next_number","1",true],
                                        ["job_next_number","1",true]])"));
  EXPECT_EQ(other_settings(), settings_before) << "the profile, GST mode, prefixes and layouts stay untouched";
  EXPECT_EQ(scalar("SELECT json_array(id, username, password_hash, password_salt, owner_name, active) FROM users"),
            owner_before);
  EXPECT_EQ(ok("verify_login_password", {{"password", "Kochi service 2024"}}), true);
  EXPECT_EQ(ok("is_registered"), true);
  EXPECT_TRUE(saved_since()) << "the data-safety save after a write ran";

  const Json job = ok("create_job", {{"request",
                                      {{"customerName", "Ravi"},
                                       {"phone", "9000000001"},
                                       {"deviceType", "Laptop"},
                                       {"issueDescription", "No power"},
                                       {"priority", "normal"}}}});
  // The prefix RC is a kept setting and the counter is a cleared one, so the number combines both:
  // RC-00001, although the counter stood at 42 before.
  EXPECT_EQ(job["jobNumber"], "RC-00001") << "numbering starts again at 1";
}

TEST_F(ClearingTest, AFailingStatementRollsEverythingBack) {
  fill_business_tables();
  // The trigger makes the delete from customers fail in the middle of the command. Tables emptied
  // before that point must get their rows back, which the counts taken below make visible.
  ASSERT_TRUE(
      raw_db().execute_batch("CREATE TRIGGER keep_customers BEFORE DELETE ON customers BEGIN SELECT RAISE(ABORT, "
                             "'customers are kept'); END;"));
  const Json settings_before = other_settings();
  std::map<std::string, std::int64_t> rows_before;
  for (const auto& table : kBusinessTables) rows_before[table] = rows(table);

  EXPECT_EQ(error("clear_business_data", {{"confirmation", "CLEAR"}}), "Database error: customers are kept");

  for (const auto& table : kBusinessTables) EXPECT_EQ(rows(table), rows_before[table]) << table;
  // Value and change time are both as they were set up, so the restart of the numbers belongs to
  // the same transaction as the deletes.
  EXPECT_EQ(counters(), Json::parse(R"([["estimate_next_number","42",false],["invoice_next_number","42",false],
                                        ["job_next_number","42",false]])"));
  EXPECT_EQ(other_settings(), settings_before);
  // The flag is still raised from the fixture's constructor, so neither the preparation nor the
  // failed command ran a save.
  EXPECT_FALSE(saved_since()) << "no save follows a failure";
}

}  // namespace
}  // namespace orvo::testing
