// The status workflow with its history, delivery and warranty dates.

#include <limits>

#include "jobs/support.hpp"

namespace orvo::testing {
namespace {

// Follows a job through its statuses and checks the history rows, the delivery time and the
// warranty expiry that come with them. A status change writes to the job and to the history
// together, and moving to "delivered" also stamps the delivery and, if warranty days are set, the
// expiry. Setting the warranty days works the expiry out again from the stored delivery. Dates the
// database computes are compared inside SQL, because their exact values are not known beforehand.
class JobsStatusTest : public JobsTest {
 protected:
  std::string status_error(std::int64_t job_id, const std::string& status) {
    return error("update_job_status", {{"request", {{"jobId", job_id}, {"status", status}}}});
  }
  // Gives the changes in the order they were made, for example "received>ready,ready>delivered". A
  // job without history gives an empty text, because coalesce replaces the NULL that group_concat
  // returns for no rows.
  Json history(std::int64_t job_id) {
    return scalar(
        "SELECT coalesce(group_concat(from_status || '>' || to_status, ','), '') FROM "
        "(SELECT * FROM job_status_history WHERE job_id = " +
        std::to_string(job_id) + " ORDER BY id)");
  }
  // Whether a stored value satisfies an SQL condition on the job (for dates the database computes).
  bool job_holds(std::int64_t job_id, const std::string& condition) {
    // A condition on a NULL column gives NULL, which is not equal to 1, so a date that was never
    // set fails the check instead of passing unnoticed.
    return scalar("SELECT (" + condition + ") FROM jobs WHERE id = " + std::to_string(job_id)) == 1;
  }
  void warranty(std::int64_t job_id, std::int64_t days) {
    ok("set_job_warranty", {{"jobId", job_id}, {"warrantyDays", days}});
  }
};

TEST_F(JobsStatusTest, EveryStatusIsAcceptedFromEveryOtherWithAHistoryRow) {
  const auto id = take_in();
  // A new job is already "received", and its intake writes no history row: the first expected
  // entry is the first move, "received>received".
  std::string previous = "received";
  std::string expected_history;
  // Forward through all ten, then back from the closed ones to an open one.
  std::vector<std::string> moves = {"received",       "diagnosing", "waiting_approval", "waiting_parts",
                                    "awaiting_parts", "repairing",  "quality_check",    "ready",
                                    "delivered",      "cancelled"};
  moves.push_back("received");
  moves.push_back("cancelled");
  moves.push_back("diagnosing");
  for (const auto& status : moves) {
    set_status(id, status);
    EXPECT_EQ(detail(id)["status"], status);
    if (!expected_history.empty()) expected_history += ",";
    expected_history += previous + ">" + status;
    previous = status;
  }
  // "received" to "received" is a change like any other: a row whose two statuses are equal.
  EXPECT_EQ(history(id), expected_history);
  EXPECT_TRUE(job_holds(id, "updated_at >= datetime('now', '-5 seconds')"));
}

TEST_F(JobsStatusTest, TextsOutsideTheTenAreRefusedBeforeTheJobIsLookedAt) {
  const auto id = take_in();
  for (const char* status : {"Ready", " ready", "ready ", "", "done", "DELIVERED", "awaiting parts"})
    EXPECT_EQ(status_error(id, status), "Invalid request: Invalid job status") << status;
  // Neither the job nor the status exists. The answer names the status, so the status is checked
  // first.
  EXPECT_EQ(status_error(999, "Nope"), "Invalid request: Invalid job status");
  EXPECT_EQ(history(id), "");
  EXPECT_EQ(detail(id)["status"], "received");
}

TEST_F(JobsStatusTest, DeliveryStampsTheDeliveryAndTheWarrantyExpiryInUtc) {
  // SQLite's 'now' is UTC, so with the process in another zone, a delivery stamped in local time
  // would fall outside the five-second window checked below.
  PinnedTimeZone zone(PinnedTimeZone::away_from_utc_date());
  const auto id = take_in();
  set_status(id, "repairing");
  warranty(id, 30);
  EXPECT_TRUE(detail(id)["warrantyExpiresAt"].is_null()) << "no expiry before delivery";

  set_status(id, "delivered");
  EXPECT_TRUE(job_holds(id, "delivered_at BETWEEN datetime('now', '-5 seconds') AND datetime('now')"));
  EXPECT_TRUE(job_holds(id, "warranty_expires_at = date(delivered_at, '+30 days')"));

  // Leaving "delivered" keeps both dates.
  const Json delivered_at = job_column(id, "delivered_at");
  // Both dates are read before the job leaves "delivered", to be compared with what is stored
  // afterwards.
  const Json expiry = job_column(id, "warranty_expires_at");
  set_status(id, "repairing");
  EXPECT_EQ(job_column(id, "delivered_at"), delivered_at);
  EXPECT_EQ(detail(id)["warrantyExpiresAt"], expiry);

  // Delivered again ten days after the first delivery: both move forward.
  exec(
      "UPDATE jobs SET delivered_at = datetime('now', '-10 days'), "
      "warranty_expires_at = date('now', '-10 days', '+30 days')");
  // The statement above moved the delivery ten days back, which puts the expiry twenty days from
  // now. Delivering again must bring it to thirty days from the new delivery.
  set_status(id, "delivered");
  EXPECT_TRUE(job_holds(id, "delivered_at >= datetime('now', '-5 seconds')"));
  EXPECT_TRUE(job_holds(id, "warranty_expires_at = date(delivered_at, '+30 days')"));
}

TEST_F(JobsStatusTest, DeliveryWithoutWarrantyDaysKeepsTheExpiryAsItWas) {
  const auto fresh = take_in();
  set_status(fresh, "delivered");
  EXPECT_TRUE(detail(fresh)["warrantyExpiresAt"].is_null());
  EXPECT_FALSE(job_column(fresh, "delivered_at").is_null());

  const auto earlier = take_in({{"phone", "2"}});
  // The expiry is written directly because this job has no warranty days from which a command
  // could compute one. With 0 days, delivery stamps its own time and leaves the existing expiry
  // alone.
  exec("UPDATE jobs SET warranty_expires_at = '2031-01-01' WHERE id = " + std::to_string(earlier));
  set_status(earlier, "delivered");
  EXPECT_EQ(detail(earlier)["warrantyExpiresAt"], "2031-01-01");
}

TEST_F(JobsStatusTest, WarrantyIsBoundedAndCountsFromTheDelivery) {
  PinnedTimeZone zone(PinnedTimeZone::away_from_utc_date());
  const auto id = take_in();
  // These lie just outside both ends of the range, together with the smallest 64-bit number. The
  // ends themselves, 0 and 3650, are accepted further down.
  for (std::int64_t days : {std::int64_t{-1}, std::int64_t{3651}, std::numeric_limits<std::int64_t>::min()})
    EXPECT_EQ(error("set_job_warranty", {{"jobId", id}, {"warrantyDays", days}}),
              "Invalid request: Warranty must be between 0 and 3650 days")
        << days;
  EXPECT_EQ(error("set_job_warranty", {{"jobId", 999}, {"warrantyDays", 10}}), "Invalid request: Job not found");

  // Not delivered: the days are kept, the expiry stays empty until delivery.
  warranty(id, 90);
  EXPECT_EQ(detail(id)["warrantyDays"], 90);
  EXPECT_TRUE(detail(id)["warrantyExpiresAt"].is_null());
  set_status(id, "delivered");
  EXPECT_TRUE(job_holds(id, "warranty_expires_at = date(delivered_at, '+90 days')"));

  // Delivered long ago: the expiry counts from that delivery, not from today.
  exec("UPDATE jobs SET delivered_at = '2020-03-01 22:15:00'");
  warranty(id, 3650);
  // Ten calendar years from 2020-03-01 are 3652 days, because 29 February falls in 2024 and in
  // 2028. 3650 days therefore end two days earlier, on 2030-02-27.
  EXPECT_EQ(detail(id)["warrantyExpiresAt"], "2030-02-27");
  warranty(id, 0);
  // Setting 0 days clears the expiry of a delivered job, whereas a delivery with 0 days leaves it
  // as it was.
  EXPECT_TRUE(detail(id)["warrantyExpiresAt"].is_null());

  // Marked delivered without a delivery time: counted from today's UTC date.
  exec("UPDATE jobs SET delivered_at = NULL");
  warranty(id, 7);
  EXPECT_TRUE(job_holds(id, "warranty_expires_at = date('now', '+7 days')"));

  // Any other status clears the expiry.
  set_status(id, "ready");
  // Moving to "ready" alone keeps the expiry. It is this call that clears it, since the job is no
  // longer delivered, even though the 7 days are valid.
  warranty(id, 7);
  EXPECT_TRUE(detail(id)["warrantyExpiresAt"].is_null());
}

TEST_F(JobsStatusTest, ARecycledJobIsFrozenForStatusChangesOnly) {
  const auto id = take_in();
  ok("recycle_job", {{"jobId", id}});
  // A recycled job gives the same answer as one that does not exist, so the message does not tell
  // the two apart.
  EXPECT_EQ(status_error(id, "ready"), "Invalid request: Job not found");
  EXPECT_EQ(status_error(999, "ready"), "Invalid request: Job not found");
  EXPECT_EQ(history(id), "");
  EXPECT_EQ(detail(id)["status"], "received");

  // The intake details, the warranty and the workshop figures can still be changed while the job
  // is recycled.
  ok("update_job", {{"request", intake({{"jobId", id}, {"model", "X1"}})}});
  warranty(id, 30);
  ok("update_workshop",
     {{"request", {{"jobId", id}, {"labourChargeMinor", 500}, {"timeSpentMinutes", 20}, {"warrantyDays", 30}}}});
  EXPECT_EQ(detail(id)["model"], "X1");

  ok("restore_job", {{"jobId", id}});
  set_status(id, "ready");
  // The refused change left no trace: after restoring, the history holds only the move that
  // succeeded.
  EXPECT_EQ(history(id), "received>ready");
}

TEST_F(JobsStatusTest, AFailedHistoryWriteUndoesTheStatusChange) {
  const auto id = take_in();
  exec(
      "CREATE TRIGGER refuse_history BEFORE INSERT ON job_status_history "
      "BEGIN SELECT RAISE(ABORT, 'history refused'); END");
  // With warranty days set, a delivery would fill in both the delivery time and the expiry, so the
  // checks below cover each date the undone change would have written.
  warranty(id, 30);
  // Read after the warranty call, so the value can be compared across the failed status change
  // alone.
  const Json updated_at = job_column(id, "updated_at");
  EXPECT_EQ(status_error(id, "delivered"), "Database error: history refused");
  EXPECT_EQ(job_column(id, "status"), "received");
  EXPECT_TRUE(job_column(id, "delivered_at").is_null());
  EXPECT_TRUE(job_column(id, "warranty_expires_at").is_null());
  EXPECT_EQ(job_column(id, "updated_at"), updated_at);
}

}  // namespace
}  // namespace orvo::testing
