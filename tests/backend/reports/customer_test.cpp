// The customer report: every customer with its visits and what it has paid.

#include "reports/support.hpp"

namespace orvo::testing {
namespace {

// Reads the report through its command, as a client would, so each check sees finished rows and
// not the query behind them.
class ReportsCustomerTest : public ReportsTest {
 protected:
  Json report() { return ok("customer_report"); }
  // Takes the first row of that name, so names must differ within a test. A name that isn't there
  // gives JSON null, not a failure of its own.
  static Json row_of(const Json& rows, const std::string& name) {
    for (const auto& row : rows)
      if (row["name"] == name) return row;
    return nullptr;
  }
};

TEST_F(ReportsCustomerTest, CountsLiveVisitsAndPaidInvoicesOfEveryCustomer) {
  // Every job below reuses these details, which gathers the visits under one customer. The small
  // "a" matters to the order check: sorted by byte value, "asha" would come after "Bala" and
  // "Charu".
  const Json asha = {{"customerName", "asha Rao"}, {"phone", "9000000001"}, {"email", "asha@mail.in"}};
  const auto repair = job_received("2024-01-05 10:00:00", asha);
  bill(repair, {.total_minor = 11800, .issued_at = "2024-01-06 10:00:00"});
  const auto unpaid = job_received("2024-02-05 10:00:00", asha);
  // Adds a visit but none of its 5000 to the spend, because only paid documents count there.
  bill(unpaid, {.total_minor = 5000, .payment_status = "unpaid", .issued_at = "2024-02-06 10:00:00"});
  // A direct sale is a visit with its spend; a paid proforma counts; a recycled job is neither.
  const auto direct = job_received("2024-03-05 10:00:00", with(asha, "deviceType", "Direct Sale"));
  bill(direct, {.document_type = "proforma", .total_minor = 700, .issued_at = "2024-03-05 10:00:00"});
  const auto recycled = job_received("2024-04-05 10:00:00", asha);
  // Dated last and billed highest so that a leak shows in three fields: 4 visits, a last visit in
  // April and a spend of 112400 instead of 12500.
  bill(recycled, {.total_minor = 99900, .issued_at = "2024-04-05 10:00:00"});
  ok("recycle_job", {{"jobId", recycled}});

  // Charu's only job is recycled and Bala never had one; both must keep their row in the report.
  const auto gone = job_received("2024-01-01 10:00:00", {{"customerName", "Charu"}, {"phone", "9000000003"}});
  ok("recycle_job", {{"jobId", gone}});
  ok("create_customer", {{"request", {{"name", "Bala"}, {"phone", "9000000002"}}}});

  const Json rows = report();
  EXPECT_EQ(column(rows, "name"), Json({"asha Rao", "Bala", "Charu"}));  // letter case ignored
  // The id is copied from the row itself, so its value is not checked, while the other fields are.
  // The last visit is the day the March job was received.
  EXPECT_EQ(dump_json(rows[0]), dump_json(Json{{"id", rows[0]["id"]},
                                               {"name", "asha Rao"},
                                               {"phone", "9000000001"},
                                               {"email", "asha@mail.in"},
                                               {"visitCount", 3},
                                               {"lastVisitAt", "2024-03-05 10:00:00"},
                                               {"totalSpentMinor", 11800 + 700}}));
  for (const auto* name : {"Bala", "Charu"}) {
    const Json row = row_of(rows, name);
    EXPECT_EQ(row["visitCount"], 0) << name;
    EXPECT_TRUE(row["lastVisitAt"].is_null()) << name;
    EXPECT_EQ(row["totalSpentMinor"], 0) << name;
    EXPECT_TRUE(row["email"].is_null()) << name;
  }
}

}  // namespace
}  // namespace orvo::testing
