// A job's service source, and the records of work sent to outside agencies with their payment.

#include "jobs/support.hpp"

namespace orvo::testing {
namespace {

// Runs the outsourcing commands against a real database and reads the tables back with SQL. A job
// row holds its own service source, vendor and cost, while each piece of work sent out is a
// separate row tied to the job by id. Adding such a row also marks the job as outsourced; updating
// one leaves the mark alone. The tests take in a job, send a valid template request with a few
// keys changed, then compare the stored columns or the exact error text.
class JobsOutsourceTest : public JobsTest {
 protected:
  // The template holds neither returnedAt nor notes, so an unchanged request also covers the case
  // where the optional keys are left out. A key in changes replaces the template's value, which
  // lets a test break one field while the others stay valid.
  static Json record(std::int64_t job_id, const Json& changes = Json::object()) {
    Json request = {{"jobId", job_id},
                    {"agencyName", "Board Lab"},
                    {"itemDescription", "Motherboard"},
                    {"workDetails", "Reball GPU"},
                    {"sentAt", "2030-04-01"},
                    {"chargeMinor", 150000},
                    {"paymentStatus", "unpaid"}};
    for (const auto& [key, value] : changes.items()) request[key] = value;
    return request;
  }
  std::string add_error(const Json& request) { return error("add_outsource_record", {{"request", request}}); }
  // The expression goes into the SQL as it stands, so callers can join columns or compare dates in
  // the database. The highest id wins, so after two adds this reads the second record. In SQLite a
  // join with || is NULL as soon as one part is NULL, so a joined text that matches also shows
  // that each part was set.
  Json stored(const std::string& expression) {
    return scalar("SELECT " + expression + " FROM outsource_records ORDER BY id DESC LIMIT 1");
  }
};

TEST_F(JobsOutsourceTest, TheServiceSourceIsSetWithVendorAndCost) {
  const auto id = take_in();
  // The blanks around the vendor are kept as sent, unlike those around a record's agency name.
  ok("set_job_outsource", {{"jobId", id}, {"outsourced", true}, {"vendor", " Acme Labs "}, {"costMinor", 2500}});
  EXPECT_EQ(scalar("SELECT service_source || '|' || outsource_vendor || '|' || outsource_cost_minor FROM jobs"),
            "outsourced| Acme Labs |2500");

  // In-house keeps the vendor and cost that were sent; no vendor (left out or null) is stored as none.
  ok("set_job_outsource", {{"jobId", id}, {"outsourced", false}, {"vendor", "Kept"}, {"costMinor", 10}});
  EXPECT_EQ(scalar("SELECT service_source || '|' || outsource_vendor || '|' || outsource_cost_minor FROM jobs"),
            "in_house|Kept|10");
  ok("set_job_outsource", {{"jobId", id}, {"outsourced", true}, {"costMinor", 0}});
  // The call before this left the vendor out, and "Kept" from the earlier call is gone: each call
  // writes the vendor anew instead of keeping the old one.
  EXPECT_TRUE(job_column(id, "outsource_vendor").is_null());
  ok("set_job_outsource", {{"jobId", id}, {"outsourced", true}, {"vendor", nullptr}, {"costMinor", 0}});

  // Both the job and the cost are wrong here. The answer names the cost, so the cost is checked
  // before the job is looked up.
  EXPECT_EQ(error("set_job_outsource", {{"jobId", 999}, {"outsourced", true}, {"costMinor", -1}}),
            "Invalid request: Outsource cost cannot be negative");
  EXPECT_EQ(error("set_job_outsource", {{"jobId", 999}, {"outsourced", true}, {"costMinor", 1}}),
            "Invalid request: Job not found");
  // A recycled job still accepts a new service source. It was outsourced by the last successful
  // call, so reading in_house below shows that the write took effect.
  ok("recycle_job", {{"jobId", id}});
  ok("set_job_outsource", {{"jobId", id}, {"outsourced", false}, {"costMinor", 0}});
  EXPECT_EQ(job_column(id, "service_source"), "in_house");
}

TEST_F(JobsOutsourceTest, ARecordIsCheckedBeforeAnythingIsStored) {
  const auto id = take_in();
  const std::string required = "Invalid request: Agency, item, work details and sent date are required";
  const std::string invalid = "Invalid request: Invalid charge or payment status";
  struct Case {
    Json changes;
    std::string message;
  };
  // A text made only of blanks counts as missing, including one made of a no-break space. The
  // payment status is compared exactly, so neither a capital letter nor a leading blank is
  // forgiven.
  const std::vector<Case> cases = {
      {{{"agencyName", " \t"}}, required},
      {{{"itemDescription", ""}}, required},
      {{{"workDetails", "\u00a0"}}, required},
      {{{"sentAt", "  "}}, required},
      {{{"agencyName", ""}, {"chargeMinor", -1}}, required},  // the required texts are checked first
      {{{"chargeMinor", -1}}, invalid},
      {{{"paymentStatus", "Paid"}}, invalid},
      {{{"paymentStatus", " paid"}}, invalid},
      {{{"paymentStatus", ""}}, invalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(add_error(record(id, c.changes)), c.message) << dump_json(c.changes);
    // No record has been stored, so id 1 does not exist. The update still answers with the
    // request's own error, which shows that the request is checked before the record is looked up.
    EXPECT_EQ(error("update_outsource_record", {{"id", 1}, {"request", record(id, c.changes)}}), c.message);
  }
  // This request is valid apart from its job, so it passes the text checks and is stopped by the
  // foreign key. That is why the message comes from the database and not from the request checks.
  EXPECT_EQ(add_error(record(999)), "Database error: FOREIGN KEY constraint failed");
  EXPECT_EQ(scalar("SELECT count(*) FROM outsource_records"), 0);
  EXPECT_EQ(job_column(id, "service_source"), "in_house");
}

TEST_F(JobsOutsourceTest, AddingARecordMarksTheJobOutsourcedAndKeepsVendorAndCost) {
  const auto id = take_in();
  // Vendor and cost are set while the job is in-house, so the last check can show that adding a
  // record changes the service source and nothing else of the three.
  ok("set_job_outsource", {{"jobId", id}, {"outsourced", false}, {"vendor", "Acme"}, {"costMinor", 900}});
  ok("recycle_job", {{"jobId", id}});
  ok("add_outsource_record", {{"request", record(id, {{"agencyName", "  Board Lab "},
                                                      {"itemDescription", " Board\n"},
                                                      {"workDetails", "\tReball "},
                                                      {"sentAt", " 2030-04-01"},
                                                      {"returnedAt", "2030-04-09"},
                                                      {"notes", " fragile "},
                                                      {"paymentStatus", "paid"}})}});
  // Agency, item and work details are trimmed, while the sent date and the notes keep their
  // blanks: " 2030-04-01" is stored with its leading space.
  EXPECT_EQ(stored("agency_name || '|' || item_description || '|' || work_details || '|' || sent_at || '|' || "
                   "returned_at || '|' || charge_minor || '|' || notes"),
            "Board Lab|Board|Reball| 2030-04-01|2030-04-09|150000| fragile ");
  EXPECT_EQ(stored("paid_at >= datetime('now', '-5 seconds')"), 1);
  EXPECT_EQ(scalar("SELECT service_source || '|' || outsource_vendor || '|' || outsource_cost_minor FROM jobs"),
            "outsourced|Acme|900");

  // A second record for the same job becomes the newest row, so the three checks below read this
  // one. Unpaid means no payment time, and the optional keys that were left out are stored as
  // null.
  ok("add_outsource_record", {{"request", record(id)}});
  EXPECT_TRUE(stored("paid_at").is_null());
  EXPECT_TRUE(stored("returned_at").is_null());
  EXPECT_TRUE(stored("notes").is_null());
}

TEST_F(JobsOutsourceTest, ARecordAndTheJobsMarkAreStoredTogether) {
  const auto id = take_in();
  // The trigger refuses the job's mark, so the command fails on one of its two writes. The record
  // must then be absent as well, which holds only if both writes share one transaction.
  exec(
      "CREATE TRIGGER refuse_mark BEFORE UPDATE OF service_source ON jobs "
      "BEGIN SELECT RAISE(ABORT, 'mark refused'); END");
  EXPECT_EQ(add_error(record(id)), "Database error: mark refused");
  EXPECT_EQ(scalar("SELECT count(*) FROM outsource_records"), 0);
  EXPECT_EQ(job_column(id, "service_source"), "in_house");
}

TEST_F(JobsOutsourceTest, AnUpdateStaysWithItsJobAndKeepsTheFirstPaymentTime) {
  const auto id = take_in();
  const auto other = take_in({{"phone", "2"}});
  ok("add_outsource_record", {{"request", record(id, {{"paymentStatus", "paid"}})}});
  const auto record_id = stored("id").get<std::int64_t>();
  // A fixed payment time makes it possible to tell a kept time from a newly stamped one.
  exec("UPDATE outsource_records SET paid_at = '2030-01-01 10:00:00'");

  // The record exists but belongs to the first job. A request that names another job gets the same
  // answer as an unknown id, so a record cannot be moved between jobs.
  EXPECT_EQ(error("update_outsource_record", {{"id", record_id}, {"request", record(other, {{"agencyName", "X"}})}}),
            "Invalid request: Outsourced work entry not found");
  EXPECT_EQ(error("update_outsource_record", {{"id", 999}, {"request", record(id)}}),
            "Invalid request: Outsourced work entry not found");
  EXPECT_EQ(stored("job_id || '|' || agency_name"), std::to_string(id) + "|Board Lab");

  // The record was paid and stays paid, so its payment time is kept even though the charge
  // changes. A charge of 0 is accepted; only a negative one is refused.
  ok("update_outsource_record",
     {{"id", record_id},
      {"request", record(id, {{"agencyName", " Chip Co "}, {"paymentStatus", "paid"}, {"chargeMinor", 0}})}});
  EXPECT_EQ(stored("agency_name || '|' || charge_minor || '|' || paid_at"), "Chip Co|0|2030-01-01 10:00:00");
  EXPECT_EQ(stored("updated_at >= datetime('now', '-5 seconds')"), 1);

  // Going to unpaid erases the payment time. The next update to paid therefore finds none to keep
  // and stamps the current time.
  ok("update_outsource_record", {{"id", record_id}, {"request", record(id)}});
  EXPECT_TRUE(stored("paid_at").is_null());
  ok("update_outsource_record", {{"id", record_id}, {"request", record(id, {{"paymentStatus", "paid"}})}});
  EXPECT_EQ(stored("paid_at >= datetime('now', '-5 seconds')"), 1);
  // An update does not touch the job's service source.
  ok("set_job_outsource", {{"jobId", id}, {"outsourced", false}, {"costMinor", 0}});
  ok("update_outsource_record", {{"id", record_id}, {"request", record(id)}});
  EXPECT_EQ(job_column(id, "service_source"), "in_house");
}

TEST_F(JobsOutsourceTest, PaymentIsSetPaidOrUnpaidOnly) {
  const auto id = take_in();
  ok("add_outsource_record", {{"request", record(id, {{"paymentStatus", "paid"}})}});
  const auto record_id = stored("id").get<std::int64_t>();
  exec("UPDATE outsource_records SET paid_at = '2030-01-01 10:00:00'");

  for (const char* status : {"Paid", "UNPAID", "", "paid "})
    EXPECT_EQ(error("set_outsource_payment", {{"id", record_id}, {"status", status}}),
              "Invalid request: Invalid payment status");
  // Paid again moves the payment time to now.
  ok("set_outsource_payment", {{"id", record_id}, {"status", "paid"}});
  EXPECT_EQ(stored("paid_at >= datetime('now', '-5 seconds')"), 1);
  ok("set_outsource_payment", {{"id", record_id}, {"status", "unpaid"}});
  EXPECT_EQ(stored("payment_status"), "unpaid");
  EXPECT_TRUE(stored("paid_at").is_null());
  // An unknown id is no error here: the command answers null, whereas update_outsource_record
  // refuses one.
  EXPECT_TRUE(ok("set_outsource_payment", {{"id", 999}, {"status", "paid"}}).is_null());
}

}  // namespace
}  // namespace orvo::testing
