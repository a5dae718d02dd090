// Outsourced work: the report by sent date, the list of one job, and the totals of each agency.

#include "reports/support.hpp"

namespace orvo::testing {
namespace {

// Each helper goes through a command except last_record, which reads the table directly. The zone
// is pinned to UTC by the base fixture, so no result depends on the machine's own zone.
class ReportsOutsourceTest : public ReportsTest {
 protected:
  Json report(const std::string& from, const std::string& to) {
    return ok("outsource_report", {{"from", from}, {"to", to}});
  }
  Json of_job(std::int64_t job_id) { return ok("job_outsource_records", {{"jobId", job_id}}); }
  // The highest id belongs to the record just stored, because send_out drops its command's result.
  // Call it straight after the send_out in question: a later one moves the answer on, and an empty
  // table has no number to give.
  std::int64_t last_record() { return scalar("SELECT max(id) FROM outsource_records").get<std::int64_t>(); }
};

TEST_F(ReportsOutsourceTest, ListsTheWorkSentInThePeriodLatestFirst) {
  const auto job = take_in({{"customerName", "Asha Rao"}});
  // The one record here with a return date, notes and a paid status. It is sent on the period's
  // first day, so it also shows that the start date is included.
  send_out(with(with(outsourced(job, "Board Lab", "2024-03-01", 150000, "paid"), "returnedAt", "2024-03-09"), "notes",
                "Collect with bill"));
  const auto first = last_record();
  send_out(outsourced(job, "Board Lab", "2024-03-31", 2000, "unpaid"));
  const auto same_day_older = last_record();
  // Work of a recycled job and of a direct sale's placeholder job is listed too.
  const auto recycled = take_in({{"phone", "9000000002"}});
  send_out(outsourced(recycled, "Screen Co", "2024-03-31", 3000, "unpaid"));
  const auto same_day_newer = last_record();
  ok("recycle_job", {{"jobId", recycled}});
  const auto direct = take_in({{"phone", "9000000003"}, {"deviceType", "Direct Sale"}});
  send_out(outsourced(direct, "Screen Co", "2024-03-15", 4000, "unpaid"));
  const auto placeholder = last_record();
  // These two fall one day outside the period on either side (2024 is a leap year, so 29 February
  // comes right before 1 March). The report must drop them, while the list of the job below must
  // keep them.
  send_out(outsourced(job, "Board Lab", "2024-02-29", 1, "unpaid"));
  send_out(outsourced(job, "Board Lab", "2024-04-01", 1, "unpaid"));

  const Json rows = report("2024-03-01", "2024-03-31");
  // Latest sent date first, and the higher id first within one date: the two records of 2024-03-31
  // come as newer, older, then 03-15, then 03-01.
  EXPECT_EQ(column(rows, "id"), Json({same_day_newer, same_day_older, placeholder, first}));
  const Json paid = rows[3];
  // The payment time is set while the test runs, so only its shape can be checked. The value is
  // then copied into the expected row below, which lets the rest be compared exactly.
  EXPECT_THAT(paid["paidAt"].get<std::string>(), ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}"));
  EXPECT_EQ(dump_json(paid), dump_json(Json{{"id", first},
                                            {"jobId", job},
                                            {"jobNumber", "JOB-00001"},
                                            {"customerName", "Asha Rao"},
                                            {"agencyName", "Board Lab"},
                                            {"itemDescription", "Motherboard"},
                                            {"workDetails", "Reball"},
                                            {"sentAt", "2024-03-01"},
                                            {"returnedAt", "2024-03-09"},
                                            {"chargeMinor", 150000},
                                            {"paymentStatus", "paid"},
                                            {"paidAt", paid["paidAt"]},
                                            {"notes", "Collect with bill"}}));
  EXPECT_EQ(rows[0]["returnedAt"], nullptr);
  EXPECT_EQ(rows[0]["paidAt"], nullptr);
  EXPECT_EQ(rows[0]["notes"], nullptr);

  // Marking work paid or unpaid shows in the next report.
  ok("set_outsource_payment", {{"id", first}, {"status", "unpaid"}});
  // Going back to unpaid must clear the payment time as well as the status. The one-day period
  // holds just this record, so index 0 is the right row.
  EXPECT_EQ(report("2024-03-01", "2024-03-01")[0]["paidAt"], nullptr);
  EXPECT_EQ(report("2024-03-01", "2024-03-01")[0]["paymentStatus"], "unpaid");

  // No period applies here, and the sent date decides the order: the record of 2024-02-29 was
  // stored after both March ones yet comes last.
  EXPECT_EQ(column(of_job(job), "sentAt"), Json({"2024-04-01", "2024-03-31", "2024-03-01", "2024-02-29"}));
  EXPECT_EQ(column(of_job(recycled), "id"), Json({same_day_newer}));
  // A job without outsourced work and a job id that does not exist both give an empty list, not an
  // error.
  EXPECT_EQ(of_job(take_in({{"phone", "9000000004"}})), Json::array());
  EXPECT_EQ(of_job(999), Json::array());
}

TEST_F(ReportsOutsourceTest, SumsEachAgencyNameOverAllWork) {
  const auto job = take_in();
  const auto other = take_in({{"phone", "9000000002"}});
  send_out(outsourced(job, "ABC Labs", "2023-01-10", 1000, "paid"));
  send_out(outsourced(job, "ABC Labs", "2024-06-01", 2000, "unpaid"));
  send_out(outsourced(other, "ABC Labs", "2022-05-05", 4000, "paid"));
  // Differs from the agency above only in letter case and must stay an agency of its own.
  send_out(outsourced(other, "abc labs", "2021-01-01", 8000, "unpaid"));
  send_out(outsourced(other, "Zeta Repairs", "2020-01-01", 0, "unpaid"));
  send_out(outsourced(other, "  Axis  ", "2020-01-01", 50, "unpaid"));  // stored trimmed, sorted as "Axis"

  const Json rows = ok("outsource_agencies");
  // Letter case does not decide the order: by plain byte values "Axis" would come before "abc
  // labs".
  EXPECT_EQ(column(rows, "agencyName"), Json({"ABC Labs", "abc labs", "Axis", "Zeta Repairs"}));
  // Three records but two tickets, because the count is of different jobs. The sums are 1000 +
  // 4000 = 5000 paid and 2000 unpaid, 7000 together. The last sent date is the greatest one, not
  // that of the record stored last (2022-05-05).
  EXPECT_EQ(dump_json(rows[0]), dump_json(Json{{"agencyName", "ABC Labs"},
                                               {"ticketCount", 2},
                                               {"totalChargeMinor", 7000},
                                               {"paidMinor", 5000},
                                               {"unpaidMinor", 2000},
                                               {"lastSentAt", "2024-06-01"}}));
  EXPECT_EQ(rows[1]["ticketCount"], 1);
  EXPECT_EQ(rows[1]["unpaidMinor"], 8000);
  EXPECT_EQ(rows[3]["totalChargeMinor"], 0);

  // Id 2 is the second record sent above, the unpaid 2000 of "ABC Labs", so this relies on the
  // order of the send_out calls. Its charge moves across: 5000 + 2000 = 7000 paid, 0 unpaid.
  ok("set_outsource_payment", {{"id", 2}, {"status", "paid"}});
  EXPECT_EQ(ok("outsource_agencies")[0]["paidMinor"], 7000);
  EXPECT_EQ(ok("outsource_agencies")[0]["unpaidMinor"], 0);
}

}  // namespace
}  // namespace orvo::testing
