// Dashboard and summary figures: both count the computer's local calendar days, the dashboard today and
// this month, the report summary its period. The time zone is pinned for each case.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

#include "jobs/support.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::testing {
namespace {

std::string utc_text(std::time_t moment) {
  std::tm utc{};
  gmtime_r(&moment, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

std::string local_date(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The start of the local day (or, with `month_start`, of the local month) that holds `moment`.
std::time_t local_start(std::time_t moment, bool month_start = false) {
  std::tm local{};
  localtime_r(&moment, &local);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  if (month_start) local.tm_mday = 1;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// A case placed around local midnight would fail if the day turned while it runs.
void wait_past_local_midnight_if_near() {
  const std::time_t now = std::time(nullptr);
  const std::time_t next_midnight = local_start(now + 86400);
  if (next_midnight - now < 10) std::this_thread::sleep_for(std::chrono::seconds(next_midnight - now + 1));
}

class JobsDashboardTest : public JobsTest {
 protected:
  std::int64_t job_at(const std::string& name, const std::string& received_at_utc) {
    const auto id = take_in({{"customerName", name}, {"phone", name}});
    exec("UPDATE jobs SET received_at = '" + received_at_utc + "' WHERE id = " + std::to_string(id));
    return id;
  }
  void deliver_at(std::int64_t id, const std::string& delivered_at_utc) {
    set_status(id, "delivered");
    exec("UPDATE jobs SET delivered_at = '" + delivered_at_utc + "' WHERE id = " + std::to_string(id));
  }
  Json report(const std::string& from, const std::string& to) {
    return ok("report_summary", {{"from", from}, {"to", to}});
  }
};

TEST_F(JobsDashboardTest, TodayAndTheReportsPeriodCountLocalDays) {
  // Ahead of UTC (as Asia/Kolkata) both moments just around local midnight fall on the UTC day before, behind
  // UTC both on the local today: either way each counts on its own local day.
  for (const char* zone : {"IST-5:30", "HST+10"}) {
    SCOPED_TRACE(zone);
    PinnedTimeZone pinned(zone);
    wait_past_local_midnight_if_near();

    const std::time_t now = std::time(nullptr);
    const std::time_t midnight = local_start(now);
    const std::string today = local_date(now);
    const std::string yesterday = local_date(midnight - 1);

    const auto just_after = job_at("after", utc_text(midnight));
    const auto just_before = job_at("before", utc_text(midnight - 1));
    deliver_at(just_after, utc_text(midnight));
    deliver_at(just_before, utc_text(midnight - 1));

    const Json dashboard = ok("dashboard_summary");
    EXPECT_EQ(dashboard["receivedToday"], 1);
    EXPECT_EQ(dashboard["deliveredToday"], 1);
    EXPECT_EQ(report(today, today)["jobsReceived"], 1);
    EXPECT_EQ(report(yesterday, yesterday)["jobsReceived"], 1);
    EXPECT_EQ(report(today, today)["delivered"], 1);
    EXPECT_EQ(report(yesterday, today)["jobsReceived"], 2);

    // A job that has left "delivered" no longer counts as delivered, whatever its delivery time.
    set_status(just_after, "ready");
    EXPECT_EQ(ok("dashboard_summary")["deliveredToday"], 0);
    EXPECT_EQ(ok("dashboard_summary")["readyForCollection"], 1);
    exec("DELETE FROM job_status_history; DELETE FROM jobs; DELETE FROM customers;");
  }
}

TEST_F(JobsDashboardTest, RevenueCountsPaidInvoicesOfLocalTodayAndMonthWhateverTheirJob) {
  PinnedTimeZone pinned("IST-5:30");
  wait_past_local_midnight_if_near();
  const std::time_t now = std::time(nullptr);
  const std::string midnight = utc_text(local_start(now));
  const std::string before_month = utc_text(local_start(now, true) - 1);

  invoice(job_at("paid today", midnight), 1000, "paid", "'" + midnight + "'");
  invoice(job_at("paid last month", before_month), 200, "paid", "'" + before_month + "'");
  invoice(job_at("unpaid today", midnight), 5000, "unpaid", "'" + midnight + "'");
  invoice(job_at("never issued", midnight), 400, "paid", "NULL");
  const auto direct_sale = take_in({{"customerName", "Walk-in"}, {"phone", "0"}, {"deviceType", "Direct Sale"}});
  invoice(direct_sale, 7, "paid");
  const auto recycled = job_at("recycled", midnight);
  invoice(recycled, 60, "paid", "'" + midnight + "'");
  ok("recycle_job", {{"jobId", recycled}});

  const Json dashboard = ok("dashboard_summary");
  EXPECT_EQ(dashboard["revenueTodayMinor"], 1067);
  EXPECT_EQ(dashboard["revenueMonthMinor"], 1067);
  // Placeholder and recycled jobs count in no job figure.
  EXPECT_EQ(dashboard["totalOpenJobs"], 4);
  EXPECT_EQ(dashboard["recentJobs"].size(), 4u);
  EXPECT_EQ(dashboard["totalCustomers"], 6);

  // The report adds the local days of its range, as the dashboard does: local midnight is the evening before
  // in UTC, yet it counts on the local today.
  EXPECT_EQ(report("2000-01-01", "2999-12-31")["revenueMinor"], 1267);
  const std::string today = local_date(now);
  EXPECT_EQ(report(today, today)["revenueMinor"], 1067);
  const std::string last_month_end = local_date(local_start(now, true) - 1);
  EXPECT_EQ(report(last_month_end, last_month_end)["revenueMinor"], 200);
}

TEST_F(JobsDashboardTest, JobFiguresCountOrdinaryLiveJobs) {
  const Json empty = ok("dashboard_summary");
  EXPECT_EQ(empty, (Json{{"totalOpenJobs", 0},
                         {"receivedToday", 0},
                         {"readyForCollection", 0},
                         {"totalCustomers", 0},
                         {"deliveredToday", 0},
                         {"revenueTodayMinor", 0},
                         {"revenueMonthMinor", 0},
                         {"warrantyJobs", 0},
                         {"recentJobs", Json::array()}}));

  std::vector<std::int64_t> ids;
  for (int i = 1; i <= 8; ++i) ids.push_back(take_in({{"phone", std::to_string(i)}}));
  set_status(ids[0], "delivered");
  set_status(ids[1], "cancelled");
  set_status(ids[2], "ready");
  ok("recycle_job", {{"jobId", ids[3]}});
  for (const char* placeholder : {"Direct Sale", "  direct SALE "}) {
    const auto id = take_in({{"phone", placeholder}});
    exec(std::string("UPDATE jobs SET device_type = '") + placeholder + "' WHERE id = " + std::to_string(id));
  }
  exec("UPDATE jobs SET warranty_expires_at = date('now') WHERE id = " + std::to_string(ids[0]));
  exec("UPDATE jobs SET warranty_expires_at = date('now', '-1 day') WHERE id = " + std::to_string(ids[4]));
  exec("UPDATE jobs SET warranty_expires_at = date('now', '+1 day') WHERE id = " + std::to_string(ids[3]));

  const Json dashboard = ok("dashboard_summary");
  EXPECT_EQ(dashboard["totalOpenJobs"], 5);
  EXPECT_EQ(dashboard["receivedToday"], 7);
  EXPECT_EQ(dashboard["readyForCollection"], 1);
  EXPECT_EQ(dashboard["totalCustomers"], 10);
  EXPECT_EQ(dashboard["deliveredToday"], 1);
  EXPECT_EQ(dashboard["warrantyJobs"], 1);
  // The six newest ordinary live jobs, newest first.
  std::vector<std::int64_t> recent;
  for (const auto& row : dashboard["recentJobs"]) recent.push_back(row["id"].get<std::int64_t>());
  EXPECT_EQ(recent, (std::vector<std::int64_t>{ids[7], ids[6], ids[5], ids[4], ids[2], ids[1]}));

  const Json summary = report("2000-01-01", "2999-12-31");
  EXPECT_EQ(summary,
            (Json{{"jobsReceived", 7}, {"delivered", 1}, {"pending", 5}, {"revenueMinor", 0}, {"warrantyJobs", 1}}));
}

// Open is any status but those the one list of statuses says end a job, whatever that list holds.
TEST_F(JobsDashboardTest, EachStatusCountsOpenUnlessTheListOfStatusesSaysItEndsAJob) {
  for (const auto& status : repositories::jobs::kJobStatuses) {
    SCOPED_TRACE(status.text);
    const auto id = take_in({{"phone", std::string(status.text)}});
    set_status(id, std::string(status.text));
    const int open = status.ends_job ? 0 : 1;
    EXPECT_EQ(ok("dashboard_summary")["totalOpenJobs"], open);
    EXPECT_EQ(report("2000-01-01", "2999-12-31")["pending"], open);
    ok("recycle_job", {{"jobId", id}});
  }
}

TEST_F(JobsDashboardTest, AnUnusableRangeGivesZerosForTheRangedFigures) {
  // In UTC the stored times fall on the local days they are written with.
  PinnedTimeZone utc("UTC0");
  const auto id = take_in();
  set_status(id, "delivered");
  invoice(id, 900, "paid");
  exec(
      "UPDATE jobs SET received_at = '2030-05-10 23:59:59', delivered_at = '2030-05-11 00:00:00', "
      "warranty_expires_at = '2999-01-01'");
  exec("UPDATE invoices SET issued_at = '2030-05-10 12:00:00'");
  take_in({{"phone", "2"}});

  struct Case {
    std::string from;
    std::string to;
    Json expected;
  };
  const auto figures = [](int received, int delivered, int revenue) {
    return Json{{"jobsReceived", received},
                {"delivered", delivered},
                {"pending", 1},
                {"revenueMinor", revenue},
                {"warrantyJobs", 1}};
  };
  const std::vector<Case> cases = {
      {"2030-05-10", "2030-05-10", figures(1, 0, 900)},
      {"2030-05-11", "2030-05-11", figures(0, 1, 0)},
      {"2030-05-10 18:00:00", "2030-05-11T01:00:00", figures(1, 1, 900)},
      {"2030-05-11", "2030-05-10", figures(0, 0, 0)},
      {"", "2030-05-11", figures(0, 0, 0)},
      {"2030-05-10", "not a date", figures(0, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(report(c.from, c.to), c.expected) << c.from << " .. " << c.to;
}

}  // namespace
}  // namespace orvo::testing
