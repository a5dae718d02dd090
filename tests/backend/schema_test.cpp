/*
 * Checks what opening the database does to the file: creating it, upgrading an old one, and
 * repairing one that was changed by hand. The tests run an ordinary command, mostly get_settings,
 * to make the opening happen, then look at the file through separate raw connections. A typical
 * test prepares a state with raw SQL, runs the command and compares tables, columns or rows. The
 * order matters: raw changes take effect on the schema steps only at the next command, and an
 * old-style file has to be written before the first one.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <set>

#include "commands/command_table.hpp"
#include "database/schema.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The helpers read through raw connections of their own, and the tests count on this not upgrading
// the file: a state can be recorded before the opening that is to change it.
class SchemaTest : public BackendTest {
 protected:
  // Gives the first column of each row as text. A failed query is reported as a test failure and
  // yields an empty list, so the caller's comparison still runs instead of reading a result that
  // is not there.
  std::vector<std::string> names(const std::string& sql) const {
    auto connection = raw_db();
    auto rows = sqlite::query_all(connection, sql, sqlite::first_text);
    EXPECT_TRUE(rows) << rows.error().display();
    return rows ? *rows : std::vector<std::string>{};
  }
  // Names come in the table's own column order, so the ElementsAre checks below fix the order as
  // well as the set. The table name is pasted into the SQL, so it must be a plain name without
  // quotes.
  std::vector<std::string> columns(const std::string& table) const {
    return names("SELECT name FROM pragma_table_info('" + table + "')");
  }

  // Everything a database holds: its schema and every row of every table, as text.
  std::string dump() const {
    auto connection = raw_db();
    std::string out;
    // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have no SQL text. Without
    // ifnull, joining that NULL would turn the whole line into NULL.
    auto schema = sqlite::query_all(
        connection, "SELECT type || ' ' || name || ' ' || ifnull(sql,'') FROM sqlite_master ORDER BY name",
        sqlite::first_text);
    for (const auto& line : *schema) out += line + "\n";
    return out + rows();
  }

  // Every row of every table as text, without the columns `left_out` (named table.column).
  std::string rows(const std::set<std::string>& left_out = {}) const {
    // Builds one SELECT per table that joins its columns into a single text, for settings
    // "quote(key) || '|' || quote(value) || '|' || quote(updated_at)". At least one column of each
    // table must remain after `left_out`, or the SELECT has nothing to select.
    auto connection = raw_db();
    std::string out;
    for (const auto& table : names("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")) {
      std::string select;
      // quote() writes a value as an SQL literal: a NULL becomes the word NULL instead of wiping
      // out the joined line, and the number 1 stays distinct from the text '1'.
      for (const auto& column : columns(table))
        if (!left_out.contains(table + "." + column))
          select += (select.empty() ? "" : " || '|' || ") + ("quote(" + column + ")");
      // The rowid order makes two texts comparable, and a row that was removed and stored again
      // under another id shows up as a difference.
      auto rows =
          sqlite::query_all(connection, "SELECT " + select + " FROM " + table + " ORDER BY rowid", sqlite::first_text);
      out += table + ":\n";
      for (const auto& line : *rows) out += line + "\n";
    }
    return out;
  }

  // A database in the shape of the first release: the migration-1 tables only, with rows, plus the first
  // purchases table without the later columns.
  void write_first_release_database() {
    // No command has run yet, so the folder may not exist. Call this before any command: on a file
    // that already has the tables, the CREATE statements would fail.
    std::filesystem::create_directories(working_db().parent_path());
    auto connection = sqlite::Connection::open(working_db(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(connection);
    // The rows are picked for what the upgrade has to decide: a setting that is present but empty,
    // two purchases whose descriptions match apart from letter case and outer blanks, and one
    // whose description is only blanks. The invoice lacks the later columns, so it shows their
    // defaults.
    ASSERT_TRUE(connection->execute_batch(R"sql(
      CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, phone TEXT NOT NULL UNIQUE, email TEXT,
        address TEXT, created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);
      CREATE TABLE jobs (id INTEGER PRIMARY KEY, job_number TEXT NOT NULL UNIQUE, customer_id INTEGER NOT NULL REFERENCES customers(id),
        device_type TEXT NOT NULL, brand TEXT, model TEXT, serial_number TEXT, issue_description TEXT NOT NULL, accessories TEXT,
        condition_notes TEXT, status TEXT NOT NULL DEFAULT 'received', priority TEXT NOT NULL DEFAULT 'normal',
        estimated_cost_minor INTEGER, received_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, promised_at TEXT, delivered_at TEXT,
        created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);
      CREATE TABLE invoices (id INTEGER PRIMARY KEY, invoice_number TEXT NOT NULL UNIQUE, job_id INTEGER NOT NULL UNIQUE REFERENCES jobs(id),
        subtotal_minor INTEGER NOT NULL DEFAULT 0, tax_minor INTEGER NOT NULL DEFAULT 0, total_minor INTEGER NOT NULL DEFAULT 0,
        payment_status TEXT NOT NULL DEFAULT 'unpaid', issued_at TEXT, created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);
      CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);
      CREATE TABLE purchases (id INTEGER PRIMARY KEY, vendor_name TEXT NOT NULL, purchase_invoice_number TEXT NOT NULL,
        item_description TEXT NOT NULL, hsn_code TEXT NOT NULL, serial_number TEXT NOT NULL, purchase_date TEXT NOT NULL,
        quantity REAL NOT NULL DEFAULT 1, gst_type TEXT NOT NULL, gst_rate_basis_points INTEGER NOT NULL,
        taxable_minor INTEGER NOT NULL, total_minor INTEGER NOT NULL, notes TEXT, created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);
      INSERT INTO customers(id, name, phone) VALUES (1, 'Asha', '9800000001');
      INSERT INTO jobs(id, job_number, customer_id, device_type, issue_description) VALUES (1, 'JOB-00001', 1, 'Laptop', 'No power');
      INSERT INTO invoices(id, invoice_number, job_id, subtotal_minor, total_minor) VALUES (1, 'INV-00001', 1, 5000, 5900);
      INSERT INTO settings(key, value) VALUES ('business_name', 'Asha Repairs'), ('job_prefix', '');
      INSERT INTO purchases(vendor_name, purchase_invoice_number, item_description, hsn_code, serial_number, purchase_date,
        gst_type, gst_rate_basis_points, taxable_minor, total_minor)
      VALUES ('V', 'P1', 'Phone Charger', '8504', 'N/A', '2024-01-01', 'intra', 1800, 100, 118),
             ('V', 'P2', ' phone charger ', '8507', 'N/A', '2024-01-02', 'intra', 1200, 100, 112),
             ('V', 'P3', '   ', '1', 'N/A', '2024-01-03', 'intra', 0, 1, 1);
    )sql"));
  }
};

// Kept in SQLite's byte order, because the tests compare it with a query sorted by name:
// "invoice_items" comes before "invoices" since '_' sorts before 's'. A new table has to be put in
// at its sorted place.
const std::vector<std::string> kTables = {"customers",   "estimates",          "invoice_items", "invoices",
                                          "item_master", "job_status_history", "jobs",          "outsource_records",
                                          "purchases",   "schema_migrations",  "service_notes", "settings",
                                          "users"};
// Also in sorted order. The queries compared with this list ask for names beginning with "idx",
// which leaves out the indexes SQLite makes for unique columns.
const std::vector<std::string> kIndexes = {"idx_invoices_without_customer",
                                           "idx_item_master_name",
                                           "idx_jobs_customer",
                                           "idx_jobs_deleted",
                                           "idx_jobs_status",
                                           "idx_jobs_warranty",
                                           "idx_outsource_agency",
                                           "idx_outsource_job",
                                           "idx_purchases_date",
                                           "idx_purchases_vendor",
                                           "idx_service_notes_job"};

TEST_F(SchemaTest, NewDatabaseHasTheThirteenTablesTheirIndexesAndTwelveSeededSettings) {
  // This first command creates the database, so it must come before the raw reads below. The
  // settings are compared as an array, which fixes their order by key too.
  const Json settings = ok("get_settings");
  const Json expected = Json::parse(R"([
    {"key":"business_address","value":""},{"key":"business_email","value":""},
    {"key":"business_name","value":"Orvo Service Centre"},{"key":"business_phone","value":""},
    {"key":"business_tagline","value":""},{"key":"currency","value":"INR"},
    {"key":"estimate_next_number","value":"1"},{"key":"estimate_prefix","value":"EST"},
    {"key":"invoice_next_number","value":"1"},{"key":"invoice_prefix","value":"INV"},
    {"key":"job_next_number","value":"1"},{"key":"job_prefix","value":"JOB"}])");
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(names("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), kTables);
  EXPECT_EQ(names("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'idx%' ORDER BY name"), kIndexes);
  // group_concat joins the versions into one text, so a missing or additional migration shows in a
  // single comparison.
  EXPECT_EQ(names("SELECT group_concat(version) FROM schema_migrations"),
            std::vector<std::string>{"1,2,3,4,5,6,7,8,9"});
  EXPECT_EQ(scalar("SELECT count(*) FROM item_master"), 0);
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
  // Columns such as diagnosis stand after updated_at, where ALTER TABLE puts an added column.
  // Moving one to a tidier place in the table definition would break this check.
  EXPECT_THAT(columns("jobs"),
              ElementsAre("id", "job_number", "customer_id", "device_type", "brand", "model", "serial_number",
                          "issue_description", "accessories", "condition_notes", "status", "priority",
                          "estimated_cost_minor", "received_at", "promised_at", "delivered_at", "created_at",
                          "updated_at", "diagnosis", "repair_notes", "parts_used", "technician", "labour_charge_minor",
                          "time_spent_minutes", "warranty_days", "warranty_expires_at", "deleted_at", "service_source",
                          "outsource_vendor", "outsource_cost_minor", "add_to_invoice"));
  EXPECT_THAT(
      columns("invoices"),
      ElementsAre("id", "invoice_number", "job_id", "subtotal_minor", "tax_minor", "total_minor", "payment_status",
                  "issued_at", "created_at", "document_type", "customer_gstin", "discount_minor", "round_off_minor",
                  "tax_mode", "customer_name", "customer_address", "customer_place_of_supply"));
  EXPECT_THAT(columns("purchases"),
              ElementsAre("id", "vendor_name", "vendor_gstin", "purchase_invoice_number", "item_description",
                          "hsn_code", "serial_number", "purchase_date", "quantity", "gst_type", "gst_rate_basis_points",
                          "taxable_minor", "cgst_minor", "sgst_minor", "igst_minor", "total_minor", "notes",
                          "created_at", "freight_minor", "round_off_minor", "sale_rate_minor", "mrp_minor"));
  EXPECT_THAT(columns("item_master"), ElementsAre("id", "name", "hsn_code", "gst_rate_basis_points", "sale_rate_minor",
                                                  "active", "created_at", "updated_at", "serial_numbers_json"));
  EXPECT_THAT(columns("customers"), ElementsAre("id", "name", "phone", "email", "address", "created_at", "updated_at",
                                                "gstin", "place_of_supply", "added_manually"));
  EXPECT_THAT(columns("estimates"),
              ElementsAre("id", "estimate_number", "customer_name", "phone", "items_json", "total_minor",
                          "converted_invoice_id", "created_at", "updated_at", "gst_enabled"));
  EXPECT_EQ(scalar("PRAGMA foreign_keys"), 0) << "a raw connection has its own pragmas";
}

TEST_F(SchemaTest, DatabaseOfTheFirstReleaseGainsEveryTableIndexAndColumnKeepingItsRows) {
  write_first_release_database();
  // Opened first by a read, whose connection refuses writes only once the opening has upgraded the file.
  ASSERT_EQ(commands::command_table().kind("get_settings"), commands::CommandKind::Read);
  const Json settings = ok("get_settings");
  // The same lists as for a new database: an upgraded file must end up with the same tables and
  // indexes.
  EXPECT_EQ(names("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), kTables);
  EXPECT_EQ(names("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'idx%' ORDER BY name"), kIndexes);
  // Rows keep their values and take the defaults of the added columns.
  EXPECT_EQ(
      scalar("SELECT job_number || '|' || service_source || '|' || outsource_cost_minor || '|' || warranty_days || '|' "
             "|| ifnull(deleted_at, 'null') FROM jobs"),
      "JOB-00001|in_house|0|0|null");
  EXPECT_EQ(scalar("SELECT added_manually FROM customers WHERE phone='9800000001'"), 0);
  // The stored total of 5900 stays as it was; document type, tax mode and discount come from the
  // defaults of the added columns.
  EXPECT_EQ(
      scalar("SELECT document_type || '|' || tax_mode || '|' || discount_minor || '|' || total_minor FROM invoices"),
      "tax_invoice|non_gst|0|5900");
  // Seeds never overwrite, not even an empty value; missing ones are added.
  std::map<std::string, std::string> by_key;
  // The old file had two of the twelve settings, so ten are added. An empty job_prefix counts as
  // present and must not turn into "JOB".
  for (const auto& s : settings) by_key[s["key"]] = s["value"];
  EXPECT_EQ(by_key["business_name"], "Asha Repairs");
  EXPECT_EQ(by_key["job_prefix"], "");
  EXPECT_EQ(by_key["invoice_prefix"], "INV");
  EXPECT_EQ(by_key.size(), 12u);
  // The two purchases that differ only in letter case and blanks give one entry, with the group's greatest
  // HSN code and rate; the blank description gives none.
  EXPECT_EQ(scalar("SELECT count(*) FROM item_master"), 1);
  // Each value is the greatest of the group on its own, so they can come from different purchases:
  // 8507 is from P2, whose rate is 1200, and 1800 is from P1, whose code is 8504.
  EXPECT_EQ(scalar("SELECT hsn_code || '|' || gst_rate_basis_points FROM item_master"), "8507|1800");
  // Either spelling may name the entry; which one is not part of the rule.
  EXPECT_THAT(names("SELECT name FROM item_master"),
              ::testing::ElementsAre(::testing::AnyOf("Phone Charger", " phone charger ")));
}

TEST_F(SchemaTest, RunningTheSequenceAgainChangesNothing) {
  write_first_release_database();
  ok("get_settings");
  // Taken after the upgrade, so it is the finished state. Two more openings must leave the schema
  // text and the rows exactly the same, which would catch a step that adds a row or rewrites a
  // time on each run.
  const std::string first = dump();
  ok("get_settings");
  ok("get_settings");
  EXPECT_EQ(dump(), first);
}

TEST_F(SchemaTest, DeletedMigrationMarkersAndSeedsAreRecordedAgain) {
  ok("get_settings");
  // With the markers gone but the tables and columns still there, the next opening has to pass
  // over work already done and record the nine versions again. The deleted setting returns with
  // its default value.
  raw_db().execute_batch("DELETE FROM schema_migrations; DELETE FROM settings WHERE key='currency';");
  ok("get_settings");
  EXPECT_EQ(scalar("SELECT count(*) FROM schema_migrations"), 9);
  EXPECT_EQ(scalar("SELECT value FROM settings WHERE key='currency'"), "INR");
}

// Every purchased item description without an item-master entry gets one at the next opening, whoever wrote
// the purchase and whatever happened to the entry.
TEST_F(SchemaTest, ItemMasterFollowsPurchasesAtTheNextOpening) {
  // Creates the tables and triggers first; without them the raw inserts below would have no
  // purchases table to write to.
  ok("get_settings");
  // Writes a purchase with plain SQL, past the commands, so that an item-master entry can come
  // only from the database's triggers or the next opening. The fixed sale rate of 250 is looked
  // for in the entry below.
  auto insert_purchase = [&](const std::string& description, const std::string& hsn) {
    auto connection = raw_db();
    ASSERT_TRUE(sqlite::execute(connection,
                                "INSERT INTO purchases(vendor_name,purchase_invoice_number,item_description,hsn_code,"
                                "serial_number,purchase_date,gst_type,gst_rate_basis_points,taxable_minor,total_minor,"
                                "sale_rate_minor) VALUES('V','P',?1,?2,'N/A','2024-01-01','intra',1800,100,118,250)",
                                description, hsn));
  };
  auto entries = [&] { return names("SELECT name || ':' || hsn_code FROM item_master ORDER BY id"); };

  // Three purchases give one entry: the second differs from the first only in letter case, and the
  // third has nothing but blanks for a description.
  insert_purchase("Battery", "8507");
  insert_purchase("BATTERY", "8506");
  insert_purchase("   ", "1");
  ok("get_settings");
  EXPECT_THAT(entries(), ElementsAre("Battery:8507"));
  // The entry takes over the purchase's sale rate and starts out active, with an empty list of
  // serial numbers.
  EXPECT_EQ(scalar("SELECT sale_rate_minor || '|' || serial_numbers_json || '|' || active FROM item_master"),
            "250|[]|1");

  // An entry renamed or removed by hand comes back from its purchases.
  raw_db().execute_batch("UPDATE item_master SET name='Cell' WHERE name='Battery'");
  ok("get_settings");
  // The renamed entry keeps its id and so stays first. No entry matches the purchases of "Battery"
  // any more, so a new one is made for them behind it, again with code 8507.
  EXPECT_THAT(entries(), ElementsAre("Cell:8507", "Battery:8507"));
  raw_db().execute_batch("DELETE FROM item_master WHERE name='Battery'");
  ok("get_settings");
  EXPECT_THAT(entries(), ElementsAre("Cell:8507", "Battery:8507"));

  // An entry whose name differs only in letter case prevents the insertion.
  raw_db().execute_batch("INSERT INTO item_master(name) VALUES ('ssd')");
  // "ssd" was entered by hand just before, so this purchase must not add a second entry. The count
  // ignores letter case and would find either spelling.
  insert_purchase("SSD", "8471");
  ok("get_settings");
  EXPECT_EQ(scalar("SELECT count(*) FROM item_master WHERE name='ssd' COLLATE NOCASE"), 1);

  // A database whose triggers went missing is brought up to date by one full grouping.
  raw_db().execute_batch("DROP TRIGGER item_master_seed_after_purchase_insert");
  // Nothing reacts to this insert, because its trigger has just been dropped. The entry can come
  // only from the opening that follows, which must also put the trigger back: five in all.
  insert_purchase("Keyboard", "8471");
  ok("get_settings");
  EXPECT_EQ(scalar("SELECT count(*) FROM item_master WHERE name='Keyboard'"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE type='trigger'"), 5);

  // One with a change trigger of a narrower condition and no removal trigger gains both as they are now.
  raw_db().execute_batch(
      "DROP TRIGGER item_master_seed_after_purchase_delete; DROP TRIGGER item_master_seed_after_purchase_change;"
      "CREATE TRIGGER item_master_seed_after_purchase_change AFTER UPDATE ON purchases WHEN 0 BEGIN SELECT 1; END;");
  ok("get_settings");
  EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE type='trigger'"), 5);
  EXPECT_EQ(scalar("SELECT instr(sql, 'WHEN') FROM sqlite_master WHERE name='item_master_seed_after_purchase_change'"),
            0);
}

// A shop whose invoices were made before invoices kept the customer they were issued to: its database is made
// here by today's commands, with the columns of that step taken out again. At the first opening every
// invoice takes its customer's record as it stands then, once, and keeps it when the customer moves; nothing
// else changes.
TEST_F(SchemaTest, InvoicesMadeBeforeTheyKeptTheirCustomerTakeItAtTheUpgradeOnce) {
  ok("save_settings", {{"settings", Json::array({{{"key", "gst_enabled"}, {"value", "true"}},
                                                 {{"key", "business_state"}, {"value", "Kerala"}}})}});
  const Json customers[] = {
      {{"name", "Meera Nair"},
       {"phone", "9876500001"},
       {"address", "Marine Drive, Kochi"},
       {"gstin", "32AAAPN1234K1Z5"},
       {"placeOfSupply", "Kerala"}},
      {{"name", "Ravi Kumar"},
       {"phone", "9876500002"},
       {"address", "Anna Salai, Chennai"},
       {"gstin", "33AAAPK5678L1Z2"},
       {"placeOfSupply", "Tamil Nadu"}},
  };
  // Filled in the same order as `customers`, so index i means one customer and that customer's job
  // in the checks further down.
  std::vector<std::int64_t> jobs;
  for (const Json& customer : customers) {
    ok("create_customer", {{"request", customer}});
    const Json job = ok("create_job", {{"request",
                                        {{"customerName", customer["name"]},
                                         {"phone", customer["phone"]},
                                         {"deviceType", "Laptop"},
                                         {"issueDescription", "No power"},
                                         {"priority", "normal"}}}});
    jobs.push_back(job["id"].get<std::int64_t>());
    ok("create_invoice", {{"request",
                           {{"jobId", jobs.back()},
                            {"documentType", "tax_invoice"},
                            {"description", "Motherboard repair"},
                            {"subtotalMinor", 50000},
                            {"discountMinor", 0},
                            {"taxRateBasisPoints", 1800},
                            {"paymentStatus", "unpaid"}}}});
  }
  // SQLite refuses to drop a column that an index refers to, so the index goes before the columns.
  ASSERT_TRUE(raw_db().execute_batch(
      "DROP INDEX idx_invoices_without_customer; ALTER TABLE invoices DROP COLUMN customer_name;"
      "ALTER TABLE invoices DROP COLUMN customer_address; ALTER TABLE invoices DROP COLUMN customer_place_of_supply;"));
  // These columns are missing from the text taken before the upgrade and present after it. Leaving
  // them out makes the two comparable, so a change to any other column still shows. The GSTIN
  // column was not taken out and therefore stays in the comparison.
  const std::set<std::string> issued = {"invoices.customer_name", "invoices.customer_address",
                                        "invoices.customer_place_of_supply"};
  const std::string before = rows();

  ok("get_settings");
  EXPECT_EQ(rows(issued), before);
  // Each invoice gets the details of its own customer, not those of the first or latest one. The
  // different addresses and states would show a mix-up.
  EXPECT_THAT(names("SELECT customer_name || '|' || customer_address || '|' || customer_place_of_supply || '|' || "
                    "customer_gstin FROM invoices ORDER BY id"),
              ElementsAre("Meera Nair|Marine Drive, Kochi|Kerala|32AAAPN1234K1Z5",
                          "Ravi Kumar|Anna Salai, Chennai|Tamil Nadu|33AAAPK5678L1Z2"));

  // Both customers move: each to the other's state, with another name, address and GSTIN.
  ok("create_customer", {{"request", with(customers[1], "phone", customers[0]["phone"])}});
  // A customer is found by phone, so sending one customer's details under the other's phone
  // overwrites the existing record and adds none.
  ok("create_customer", {{"request", with(customers[0], "phone", customers[1]["phone"])}});
  // Taken after the customers changed and before the reads below, so the last check proves that
  // those commands wrote nothing back to the invoices.
  const std::string moved = rows();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Json invoice = ok("get_job_invoice", {{"jobId", jobs[i]}});
    // The expected values are the original ones for index i. An invoice that still read its
    // customer's record would show the other person's address and state here.
    for (const char* key : {"address", "placeOfSupply"}) EXPECT_EQ(invoice[key], customers[i][key]) << key;
    EXPECT_EQ(invoice["customerName"], customers[i]["name"]);
    EXPECT_EQ(invoice["customerGstin"], customers[i]["gstin"]);
  }
  // The invoices were issued while the test ran, so the period is made wide enough to hold them.
  // The later one comes first, which puts Ravi Kumar in row 0.
  const Json report = ok("gst_report", {{"from", "2000-01-01"}, {"to", "2100-01-01"}});
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0]["customerName"], "Ravi Kumar");
  EXPECT_EQ(report[1]["customerName"], "Meera Nair");
  EXPECT_EQ(rows(), moved) << "the fill ran once";
}

TEST_F(SchemaTest, AColumnPresentInAnotherLetterCaseIsNotAddedAgain) {
  write_first_release_database();
  // SQLite treats column names as equal whatever their letter case, so adding "technician" next to
  // "Technician" would fail as a duplicate. The upgrade therefore has to ignore case when it looks
  // for existing columns.
  raw_db().execute_batch("ALTER TABLE jobs ADD COLUMN Technician TEXT; UPDATE jobs SET Technician='Ravi'");
  ok("get_settings");
  ok("get_settings");
  EXPECT_EQ(scalar("SELECT count(*) FROM pragma_table_info('jobs') WHERE lower(name)='technician'"), 1);
  // The value stored under the old spelling is still there and can be read by the usual name.
  EXPECT_EQ(scalar("SELECT technician FROM jobs"), "Ravi");
}

TEST_F(SchemaTest, AFileThatIsNotADatabaseFailsEveryOpeningWithTheDatabaseMessage) {
  std::filesystem::create_directories(working_db().parent_path());
  // 8192 bytes of 'x' do not begin with SQLite's file header, so the file is rejected when it is
  // read. An empty file would not do, because SQLite takes that for a new database.
  std::ofstream(working_db()) << std::string(8192, 'x');
  EXPECT_EQ(error("get_settings"), "Database error: file is not a database");
  // The second try must fail in the same way: a failed opening must not count as done and let
  // later commands go on without a schema.
  EXPECT_EQ(error("get_settings"), "Database error: file is not a database");
}

}  // namespace
}  // namespace orvo::testing
