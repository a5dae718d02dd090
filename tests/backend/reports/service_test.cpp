// The service report: live ordinary jobs received in a period of local days, with billing, source and notes.

#include "reports/support.hpp"

namespace orvo::testing {
namespace {

class ReportsServiceTest : public ReportsTest {
 protected:
  Json report(const std::string& from, const std::string& to, bool outsourced_only = false) {
    return ok("service_report", {{"from", from}, {"to", to}, {"outsourcedOnly", outsourced_only}});
  }
  // Adds the note through the command, then overwrites its time with SQL, so that a test can place
  // notes in any order or at the same moment. The job's highest note id is the note just added,
  // which is why the update must follow the command directly.
  void note(std::int64_t job_id, const std::string& body, const std::string& created_at) {
    ok("add_service_note", {{"request", {{"jobId", job_id}, {"body", body}}}});
    run("UPDATE service_notes SET created_at = ?2 WHERE id = (SELECT max(id) FROM service_notes WHERE job_id = ?1)",
        job_id, created_at);
  }
};

TEST_F(ReportsServiceTest, ListsTheJobsOfThePeriodWithBillingSourceAndNotes) {
  // Received in the very first second of the period. It has a brand but no model, which matters
  // for the device text expected below.
  const auto first = job_received("2024-03-01 00:00:00", {{"customerName", "Asha Rao"}, {"brand", "HP"}});
  run("UPDATE jobs SET technician = 'Ravi' WHERE id = ?1", first);
  bill(first, {.subtotal_minor = 5000, .tax_minor = 900, .total_minor = 5900, .issued_at = "2024-03-05 10:00:00"});
  // The times are out of order on purpose, and the first and third notes share one. The expected
  // text puts the latest time first and, at equal times, the note added later: "Customer called",
  // "Board cleaned", "Received wet".
  note(first, "Board cleaned", "2024-03-02 10:00:00");
  note(first, "Received wet", "2024-03-01 09:00:00");
  note(first, "Customer called", "2024-03-02 10:00:00");

  // The last second of the period; an empty model still adds its blank.
  const auto last = job_received("2024-03-31 23:59:59", {{"phone", "9000000002"}, {"brand", "HP"}, {"model", ""}});
  // One of two ways a job becomes outsourced: set directly on the job, with vendor and cost. The
  // next job gets there through an outsourced-work record instead.
  ok("set_job_outsource", {{"jobId", last}, {"outsourced", true}, {"vendor", "Chip Labs"}, {"costMinor", 150000}});

  // Just after midnight, outsourced by its first outsourced-work record, billed on a proforma not yet paid.
  const auto midnight = job_received("2024-03-16 00:00:01", {{"phone", "9000000003"}, {"deviceType", "Mobile"}});
  send_out(outsourced(midnight, "Board Lab", "2024-03-17", 2000, "unpaid"));
  bill(midnight, {.document_type = "proforma",
                  .total_minor = 2360,
                  .payment_status = "unpaid",
                  .issued_at = "2024-03-16 10:00:00"});

  // Never listed: the days either side, placeholder jobs and a recycled job.
  job_received("2024-02-29 23:59:59", {{"phone", "9000000004"}});
  // One second past the period's end, as the job above is one second before its start.
  job_received("2024-04-01 00:00:00", {{"phone", "9000000005"}});
  const auto direct = job_received("2024-03-10 10:00:00", {{"phone", "9000000006"}, {"deviceType", "Direct Sale"}});
  bill(direct, {.total_minor = 1000, .issued_at = "2024-03-10 10:00:00"});
  // The device type still marks a placeholder job despite its leading blank and mixed letter case.
  job_received("2024-03-10 10:00:00", {{"phone", "9000000007"}, {"deviceType", " direct SALE"}});
  ok("recycle_job", {{"jobId", job_received("2024-03-10 10:00:00", {{"phone", "9000000008"}})}});

  const Json rows = report("2024-03-01", "2024-03-31");
  // Ordered by receipt time, latest first. The jobs were taken in as first, last, midnight, so an
  // order by id would give a different list.
  EXPECT_EQ(column(rows, "jobId"), Json({last, midnight, first}));
  // The invoice was issued on 2024-03-05, but the receipt time is what places the job in the
  // period. The missing model adds nothing to "HP Laptop", not even a blank.
  EXPECT_EQ(dump_json(rows[2]),
            dump_json(Json{{"jobId", first},
                           {"jobNumber", "JOB-00001"},
                           {"receivedAt", "2024-03-01 00:00:00"},
                           {"customerName", "Asha Rao"},
                           {"phone", "9876543210"},
                           {"device", "HP Laptop"},
                           {"status", "received"},
                           {"technician", "Ravi"},
                           {"serviceSource", "in_house"},
                           {"outsourceVendor", nullptr},
                           {"outsourceCostMinor", 0},
                           {"invoiceTotalMinor", 5900},
                           {"paymentStatus", "paid"},
                           {"internalServiceNotes", "Customer called\n---\nBoard cleaned\n---\nReceived wet"}}));

  EXPECT_EQ(rows[0]["device"], "HP  Laptop");
  EXPECT_EQ(rows[0]["serviceSource"], "outsourced");
  EXPECT_EQ(rows[0]["outsourceVendor"], "Chip Labs");
  EXPECT_EQ(rows[0]["outsourceCostMinor"], 150000);
  EXPECT_TRUE(rows[0]["technician"].is_null());
  // A job without an invoice shows a total of 0, so the null payment status below is what tells it
  // from a job billed for nothing.
  EXPECT_EQ(rows[0]["invoiceTotalMinor"], 0);  // no invoice
  EXPECT_TRUE(rows[0]["paymentStatus"].is_null());
  EXPECT_TRUE(rows[0]["internalServiceNotes"].is_null());

  EXPECT_EQ(rows[1]["device"], "Mobile");
  EXPECT_EQ(rows[1]["serviceSource"], "outsourced");
  EXPECT_EQ(rows[1]["invoiceTotalMinor"], 2360);
  EXPECT_EQ(rows[1]["paymentStatus"], "unpaid");

  // The filter must keep jobs outsourced by either route, and drop the in-house one.
  EXPECT_EQ(column(report("2024-03-01", "2024-03-31", true), "jobId"), Json({last, midnight}));
  // Received one second after midnight, so it belongs to the 16th and the 15th stays empty.
  EXPECT_EQ(column(report("2024-03-16", "2024-03-16"), "jobId"), Json({midnight}));
  EXPECT_EQ(report("2024-03-15", "2024-03-15"), Json::array());
}

}  // namespace
}  // namespace orvo::testing
