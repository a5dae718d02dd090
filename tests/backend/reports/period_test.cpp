// The periods of the three dated reports: two calendar days, both included; anything else matches nothing,
// even a text that SQLite's date() would read as some other day. A stored time counts on its local day.

#include <set>
#include <utility>
#include <vector>

#include "reports/support.hpp"

namespace orvo::testing {
namespace {

class ReportsPeriodTest : public ReportsTest {
 protected:
  // One row in each dated report on 2024-03-10 and one on today's date (UTC, the fixture's zone).
  void SetUp() override {
    const auto recent = take_in({{"phone", "9000000001"}});
    now = job_column(recent, "received_at").get<std::string>();
    today = now.substr(0, 10);
    const auto old = job_received("2024-03-10 12:00:00", {{"phone", "9000000002"}});
    for (const auto& [job, stamp] : {std::pair{recent, now}, std::pair{old, std::string("2024-03-10 12:00:00")}}) {
      bill(job, {.total_minor = 100, .issued_at = stamp});
      send_out(outsourced(job, "Board Lab", stamp.substr(0, 10), 100, "unpaid"));
    }
  }

  // The rows each dated report gives for one period.
  std::vector<Json> reports(const Json& from, const Json& to) {
    const Json period = {{"from", from}, {"to", to}};
    return {ok("gst_report", period), ok("service_report", with(period, "outsourcedOnly", false)),
            ok("outsource_report", period)};
  }

  std::string now;
  std::string today;
};

TEST_F(ReportsPeriodTest, OnlyTwoCalendarDaysMakeAPeriod) {
  for (const auto& rows : reports("2024-03-10", "2024-03-10")) EXPECT_EQ(rows.size(), 1U) << dump_json(rows);
  // A time of day after the date names that same day, as the database reads it.
  for (const auto& rows : reports("2024-03-10T08:30", "2024-03-10 00:00:00.000")) EXPECT_EQ(rows.size(), 1U);
  for (const auto& rows : reports(today, today)) EXPECT_EQ(rows.size(), 1U) << dump_json(rows);
  for (const auto& rows : reports("2024-02-29", today)) EXPECT_EQ(rows.size(), 2U) << dump_json(rows);

  const std::string julian_today = dump_json(scalar("SELECT julianday(date('now'))"));
  const std::vector<std::pair<std::string, std::string>> no_period = {
      {"", ""},
      {"", today},
      {"2024-03-01", ""},
      {today, "2024-03-01"},  // reversed
      {"now", "now"},
      {julian_today, julian_today},
      {"0", "9999-12-31"},  // day 0 of the Julian calendar
      {"2024-02-30", "2024-03-31"},
      {"2023-02-29", today},
      {"2024-03-10 ", "2024-03-10"},
      {"2024-03-10", "2024-03-10 24:00:00"},
      {"2024-03-10 10:00+05:30", "2024-03-10"},
      {"2024-3-10", today},
      {"+2024-03-10", today},
      {"2024-03-01' OR '1'='1", today},
  };
  for (const auto& [from, to] : no_period)
    for (const auto& rows : reports(from, to)) EXPECT_EQ(rows, Json::array()) << from << " to " << to;
}

TEST_F(ReportsPeriodTest, EveryArgumentIsRequiredWithItsType) {
  EXPECT_EQ(error("gst_report", {{"from", today}}),
            "invalid args `to` for command `gst_report`: command gst_report missing required key to");
  EXPECT_EQ(error("outsource_report", {{"from", 20240310}, {"to", today}}),
            "invalid args `from` for command `outsource_report`: invalid type: integer `20240310`, expected a string");
  EXPECT_EQ(error("service_report", {{"from", today}, {"to", today}}),
            "invalid args `outsourcedOnly` for command `service_report`: command service_report missing required key "
            "outsourcedOnly");
  EXPECT_EQ(
      error("service_report", {{"from", today}, {"to", today}, {"outsourcedOnly", 1}}),
      "invalid args `outsourcedOnly` for command `service_report`: invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(error("job_outsource_records", {{"jobId", "1"}}),
            "invalid args `jobId` for command `job_outsource_records`: invalid type: string \"1\", expected i64");
}

// In Kolkata, 00:01 on the first of a month is 18:31 on the last day of the month before in UTC: each
// document and job counts in the month its sheet prints, in every dated report and the report summary.
// Outsourced work's sent date is a date the user entered and counts as it is.
TEST_F(ReportsTest, EachDocumentCountsInTheMonthItPrints) {
  PinnedTimeZone kolkata("Asia/Kolkata");
  struct Moment {
    const char* utc;    // as stored
    const char* local;  // as printed
  };
  const Moment moments[] = {{"2026-11-30 18:29:00", "2026-11-30 23:59"},
                            {"2026-11-30 18:31:00", "2026-12-01 00:01"},
                            {"2026-12-31 18:29:00", "2026-12-31 23:59"},
                            {"2026-12-31 18:31:00", "2027-01-01 00:01"}};
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < std::size(moments); ++i) {
    const auto job = job_received(moments[i].utc, {{"phone", "900000000" + std::to_string(i)}});
    bill(job, {.subtotal_minor = 1000, .tax_minor = 180, .total_minor = 1180, .issued_at = moments[i].utc});
    numbers.push_back("INV-" + std::to_string(job));
    if (i == 1) send_out(outsourced(job, "Board Lab", "2026-12-01", 100, "unpaid"));
  }
  const auto in_month = [&](const std::string& from, const std::string& to) {
    const Json period = {{"from", from}, {"to", to}};
    Json invoices = column(ok("gst_report", period), "invoiceNumber");
    Json jobs = Json::array();
    for (const Json& row : ok("service_report", with(period, "outsourcedOnly", false)))
      jobs.push_back("INV-" + std::to_string(row["jobId"].get<std::int64_t>()));
    EXPECT_EQ(jobs, invoices) << "the service report counts the same days";
    const Json summary = ok("report_summary", period);
    EXPECT_EQ(summary["jobsReceived"], invoices.size());
    EXPECT_EQ(summary["revenueMinor"], 1180 * invoices.size());
    return invoices;
  };
  EXPECT_EQ(in_month("2026-11-01", "2026-11-30"), Json({numbers[0]}));
  EXPECT_EQ(in_month("2026-12-01", "2026-12-31"), Json({numbers[2], numbers[1]}));
  EXPECT_EQ(in_month("2027-01-01", "2027-01-31"), Json({numbers[3]}));
  EXPECT_EQ(in_month("2026-12-01", "2026-12-01"), Json({numbers[1]}));

  for (const char* zone : {"Asia/Kolkata", "HST+10"}) {
    PinnedTimeZone pinned(zone);
    EXPECT_EQ(ok("outsource_report", {{"from", "2026-12-01"}, {"to", "2026-12-01"}}).size(), 1U) << zone;
    EXPECT_EQ(ok("outsource_report", {{"from", "2026-11-30"}, {"to", "2026-11-30"}}), Json::array()) << zone;
  }
}

// Stored times a second either side of local midnight, and an hour either side where summer time moves it, on
// the days that begin a month, a year or a change of the clocks: the dated reports count each on the local day
// that the database's own 'localtime' gives it, in India's zone, in zones east of it (with summer time, and as
// far east as zones go), in one whose clocks change at midnight and in one west of UTC, and over the widest
// period there is.
TEST_F(ReportsTest, EveryZoneCountsEachStoredTimeOnTheLocalDayTheDatabaseGivesIt) {
  struct Zone {
    const char* name;
    std::vector<std::string> days;  // each begins a period below, and the day before it ends one
  };
  const std::vector<std::string> month_and_year_ends = {"2026-12-01", "2027-01-01", "2027-03-01", "2027-04-01"};
  const Zone zones[] = {
      {"Asia/Kolkata", month_and_year_ends},
      {"Pacific/Auckland", {"2026-09-27", "2026-10-01", "2027-01-01", "2027-04-04"}},  // summer time begins, ends
      {"Pacific/Kiritimati", month_and_year_ends},
      {"Asia/Beirut", {"2026-10-25", "2027-01-01", "2027-03-28"}},  // its clocks change at midnight
      {"America/Los_Angeles", {"2026-11-01", "2027-01-01"}},
  };

  // Every zone's moments, stored in UTC as a job's receipt and its tax invoice's issue.
  const auto template_job = take_in();
  std::set<std::string> moments;
  for (const auto& zone : zones) {
    PinnedTimeZone pinned(zone.name);
    for (const auto& day : zone.days)
      for (const char* shift :
           {"-3601 seconds", "-3600 seconds", "-1 seconds", "+0 seconds", "+3599 seconds", "+3600 seconds"})
        moments.insert(scalar("SELECT datetime('" + day + "', 'utc', '" + shift + "')").get<std::string>());
  }
  for (const auto& moment : moments) {
    run("INSERT INTO jobs(job_number, customer_id, device_type, issue_description, received_at) "
        "SELECT 'JOB-' || ?1, customer_id, device_type, issue_description, ?1 FROM jobs WHERE id = ?2",
        moment, template_job);
    bill(scalar("SELECT max(id) FROM jobs").get<std::int64_t>(), {.total_minor = 100, .issued_at = moment});
  }

  // What each report lists for a period, by the database's own local day of every stored time.
  const auto listed = [&](const std::string& sql, const std::string& from, const std::string& to) {
    auto connection = raw_db();
    auto rows = sqlite::query_all(
        connection, sql, [](sqlite::RowReader& row) { return Json(row.text(0)); }, from, to);
    EXPECT_TRUE(rows) << rows.error().display();
    return rows ? Json(std::move(*rows)) : Json::array();
  };
  const std::string invoices_of_local_days =
      "SELECT invoice_number FROM invoices WHERE date(issued_at, 'localtime') BETWEEN ?1 AND ?2 "
      "ORDER BY issued_at DESC, id DESC";
  const std::string jobs_of_local_days =
      "SELECT CAST(id AS TEXT) FROM jobs WHERE date(received_at, 'localtime') BETWEEN ?1 AND ?2 "
      "ORDER BY received_at DESC, id DESC";
  for (const auto& zone : zones) {
    PinnedTimeZone pinned(zone.name);
    std::vector<std::pair<std::string, std::string>> periods = {{"0000-01-01", "9999-12-31"}};
    for (const auto& day : zone.days) {
      const std::string before = scalar("SELECT date('" + day + "', '-1 day')").get<std::string>();
      periods.insert(periods.end(), {{day, day}, {before, before}, {before, day}});
    }
    for (const auto& [from, to] : periods) {
      const Json period = {{"from", from}, {"to", to}};
      const Json expected_invoices = listed(invoices_of_local_days, from, to);
      EXPECT_EQ(column(ok("gst_report", period), "invoiceNumber"), expected_invoices)
          << zone.name << " " << from << " to " << to;
      Json jobs = Json::array();
      for (const Json& row : ok("service_report", with(period, "outsourcedOnly", false)))
        jobs.push_back(std::to_string(row["jobId"].get<std::int64_t>()));
      EXPECT_EQ(jobs, listed(jobs_of_local_days, from, to)) << zone.name << " " << from << " to " << to;
      EXPECT_FALSE(expected_invoices.empty() && from == to && from == zone.days.front())
          << "no stored time fell on " << from << " in " << zone.name;
    }
  }
}

}  // namespace
}  // namespace orvo::testing
