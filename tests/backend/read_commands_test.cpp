// A read command writes nothing: nothing saves after it, and the shell drops it while a close waits. Its
// connection refuses writes once the opening has brought the file up to date, so a read that wrote by
// mistake fails on SQLite's refusal instead of leaving a change that no copy holds.

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "billing/support.hpp"
#include "commands/command_table.hpp"
#include "commands/patterns.hpp"

namespace orvo::testing {
namespace {

Result<void> store_a_setting(sqlite::Connection& connection) {
  ORVO_CHECK(sqlite::execute(connection, "INSERT INTO settings(key, value) VALUES ('planted', 'by a command')"));
  return {};
}

class ReadCommandsTest : public BillingTest {
 protected:
  // The working database's bytes and its write-ahead log's (none when absent): what a write leaves, whether
  // or not a checkpoint has moved it into the database file yet.
  struct Files {
    std::optional<std::string> database;
    std::optional<std::string> log;
    bool operator==(const Files&) const = default;
  };
  static std::optional<std::string> bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Files files() const { return {bytes(working_db()), bytes(working_db().string() + "-wal")}; }
};

TEST_F(ReadCommandsTest, AReadThatWritesIsRefusedBySqliteAfterTheOpeningHasWrittenTheSchema) {
  commands::CommandTable table;
  commands::add_read(table, "planted_read", &store_a_setting);
  commands::add_write(table, "planted_write", &store_a_setting);
  const auto run = [&](std::string_view name) { return (*table.find(name))(app, database, Json::object()); };

  const auto read = run("planted_read");
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.value, "Database error: attempt to write a readonly database");
  // The read was the first command: its opening made the database and its seeded settings all the same.
  EXPECT_EQ(scalar("SELECT count(*) FROM settings WHERE key = 'planted'"), 0);
  EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'job_prefix'"), "JOB");

  EXPECT_TRUE(run("planted_write").ok) << "the same operation as a write stores its row";
  EXPECT_EQ(scalar("SELECT count(*) FROM settings WHERE key = 'planted'"), 1);
}

// Every read of the command table, with arguments that find something, on a shop with a record of every
// kind: the file is byte for byte what it was. A read added to the table without arguments here fails.
TEST_F(ReadCommandsTest, EveryReadOfTheTableLeavesTheFileAsItWas) {
  ok("register_owner", {{"request", owner_registration()}});
  ok("set_login_password", {{"password", "Kochi service 2024"}});
  ok("create_customer", {{"request", {{"name", "Ravi Kumar"}, {"phone", "9847011111"}}}});
  const std::int64_t job = take_in_job();
  ok("add_service_note", {{"request", {{"jobId", job}, {"body", "Battery swollen"}}}});
  ok("update_job_status", {{"request", {{"jobId", job}, {"status", "ready"}}}});
  ok("add_outsource_record", {{"request",
                               {{"jobId", job},
                                {"agencyName", "Board Lab"},
                                {"itemDescription", "Motherboard"},
                                {"workDetails", "Reball GPU"},
                                {"sentAt", "2030-04-01"},
                                {"chargeMinor", 150000},
                                {"paymentStatus", "unpaid"}}}});
  ok("recycle_job", {{"jobId", take_in_job("9847022222", "Meera")}});
  create_purchase();
  create_invoice(invoice_request(job, {{"paymentStatus", "paid"}}));
  create_estimate();
  const std::int64_t customer = scalar("SELECT id FROM customers WHERE phone = '9876543210'").get<std::int64_t>();

  const std::map<std::string, Json, std::less<>> arguments = {
      {"customer_history", {{"customerId", customer}}},
      {"customer_report", Json::object()},
      {"dashboard_summary", Json::object()},
      {"get_job_detail", {{"jobId", job}}},
      {"get_job_invoice", {{"jobId", job}}},
      {"get_settings", Json::object()},
      {"gst_report", {{"from", "2000-01-01"}, {"to", "2999-12-31"}}},
      {"is_registered", Json::object()},
      {"job_outsource_records", {{"jobId", job}}},
      {"list_customers", Json::object()},
      {"list_estimates", Json::object()},
      {"list_invoices", Json::object()},
      {"list_item_master", Json::object()},
      {"list_purchases", Json::object()},
      {"list_stock_items", Json::object()},
      {"outsource_agencies", Json::object()},
      {"outsource_report", {{"from", "2000-01-01"}, {"to", "2999-12-31"}}},
      {"recycled_jobs", Json::object()},
      {"report_summary", {{"from", "2000-01-01"}, {"to", "2999-12-31"}}},
      {"search_customers", {{"term", "Ravi"}}},
      {"search_jobs", {{"term", "Asha"}}},
      {"service_report", {{"from", "2000-01-01"}, {"to", "2999-12-31"}, {"outsourcedOnly", false}}},
      // Stored in the current form: the one read that may write has nothing to store again.
      {"verify_login_password", {{"password", "Kochi service 2024"}}},
  };
  int reads = 0;
  for (const auto& contract : commands::command_table().contracts()) {
    if (contract.kind != commands::CommandKind::Read) continue;
    SCOPED_TRACE(contract.name);
    ++reads;
    const auto given = arguments.find(contract.name);
    ASSERT_NE(given, arguments.end()) << "a read with no arguments in this test";
    const Files before = files();
    ASSERT_TRUE(before.database);
    const auto reply = call(contract.name, given->second);
    EXPECT_TRUE(reply.ok) << dump_json(reply.value);
    if (reply.value.is_array()) {
      EXPECT_FALSE(reply.value.empty()) << "the shop holds something to read";
    }
    EXPECT_TRUE(files() == before) << "the read changed the file";
  }
  EXPECT_EQ(reads, static_cast<int>(arguments.size())) << "an argument set here names no read of the table";
}

}  // namespace
}  // namespace orvo::testing
