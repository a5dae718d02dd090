// The GST sales report: tax invoices issued in a period of local days, newest first.

#include "reports/support.hpp"

namespace orvo::testing {
namespace {

// Report bounds are local dates and both ends are included, while issue times are stored in UTC.
// The edge times in these tests expect local midnight to be UTC midnight, until a test pins
// another zone.
class ReportsGstTest : public ReportsTest {
 protected:
  Json report(const std::string& from, const std::string& to) { return ok("gst_report", {{"from", from}, {"to", to}}); }

  // A tax invoice issued at a UTC time on a job of its own.
  std::int64_t tax_invoice_at(const std::string& issued_at, const std::string& phone) {
    const auto job = take_in({{"phone", phone}});
    bill(job, {.subtotal_minor = 1000, .tax_minor = 180, .total_minor = 1180, .issued_at = issued_at});
    // The job id is enough to find the invoice again, since its number is "INV-" followed by that
    // id.
    return job;
  }
};

TEST_F(ReportsGstTest, ListsTaxInvoicesOfThePeriodWithTheirTaxableAmount) {
  // Within the state and from another state: the report carries the tax whole, whatever its split.
  const auto intra = take_in({{"customerName", "Asha Rao"}, {"phone", "9000000001"}});
  // Issued in the first second of the period. The taxable amount is the subtotal less the
  // discount, 100000 - 5000 = 95000, and adding the tax of 17100 gives the total of 112100.
  bill(intra, {.subtotal_minor = 100000,
               .discount_minor = 5000,
               .tax_minor = 17100,
               .total_minor = 112100,
               .issued_at = "2024-03-01 00:00:00",
               .customer_gstin = "29ABCDE1234F1Z5"});
  const auto inter = take_in({{"customerName", "Bala Traders"}, {"phone", "9000000002"}});
  // Issued in the last second of the period, which must still count. Being unpaid does not keep an
  // invoice out, unlike in the customer report's spend.
  bill(inter, {.subtotal_minor = 50000,
               .tax_minor = 9000,
               .total_minor = 59000,
               .payment_status = "unpaid",
               .issued_at = "2024-03-31 23:59:59",
               .customer_gstin = "27PQRST6789K1Z2"});
  // A direct sale's placeholder job and a recycled job are billed like any other.
  const auto direct = take_in({{"customerName", "Walk-in"}, {"phone", "9000000003"}, {"deviceType", "Direct Sale"}});
  // Has no customer GSTIN, which the report must show as null.
  bill(direct, {.subtotal_minor = 2000, .tax_minor = 360, .total_minor = 2360, .issued_at = "2024-03-15 00:00:01"});
  const auto recycled = take_in({{"phone", "9000000004"}});
  bill(recycled, {.subtotal_minor = 3000, .tax_minor = 540, .total_minor = 3540, .issued_at = "2024-03-20 10:00:00"});
  ok("recycle_job", {{"jobId", recycled}});

  // Never in the report: other documents, an invoice without issue time, and the days either side.
  const auto plain = take_in({{"phone", "9000000005"}});
  bill(plain, {.document_type = "invoice", .total_minor = 500, .issued_at = "2024-03-10 10:00:00"});
  const auto proforma = take_in({{"phone", "9000000006"}});
  bill(proforma,
       {.document_type = "proforma", .tax_minor = 90, .total_minor = 590, .issued_at = "2024-03-10 10:00:00"});
  const auto unissued = take_in({{"phone", "9000000007"}});
  // With no issue time it falls on no day, so no choice of period can list it.
  bill(unissued, {.total_minor = 100});
  // One second before the period, and the next one in the first second after it. Together with the
  // two invoices issued on the edges, they pin both bounds to the second.
  tax_invoice_at("2024-02-29 23:59:59", "9000000008");
  tax_invoice_at("2024-04-01 00:00:00", "9000000009");

  const Json rows = report("2024-03-01", "2024-03-31");
  // Issue days run 31, 20, 15 and 1 March. The jobs were billed in another order, so neither
  // insertion order nor its reverse would pass.
  EXPECT_EQ(column(rows, "invoiceNumber"), Json({"INV-" + std::to_string(inter), "INV-" + std::to_string(recycled),
                                                 "INV-" + std::to_string(direct), "INV-" + std::to_string(intra)}));
  EXPECT_EQ(dump_json(rows[3]), dump_json(Json{{"invoiceNumber", "INV-" + std::to_string(intra)},
                                               {"issuedAt", "2024-03-01 00:00:00"},
                                               {"customerName", "Asha Rao"},
                                               {"customerGstin", "29ABCDE1234F1Z5"},
                                               {"taxableMinor", 95000},
                                               {"taxMinor", 17100},
                                               {"totalMinor", 112100},
                                               {"paymentStatus", "paid"}}));
  EXPECT_EQ(rows[0]["customerName"], "Bala Traders");
  EXPECT_EQ(rows[0]["customerGstin"], "27PQRST6789K1Z2");
  EXPECT_EQ(rows[0]["paymentStatus"], "unpaid");
  EXPECT_TRUE(rows[2]["customerGstin"].is_null());
}

TEST_F(ReportsGstTest, AnInvoiceCountsOnTheLocalDayOfItsIssueTime) {
  // Two seconds apart across midnight, so a report that compared anything coarser or shifted than
  // the local day would put them together.
  const auto late = tax_invoice_at("2024-03-14 23:59:59", "9000000001");
  const auto early = tax_invoice_at("2024-03-15 00:00:01", "9000000002");
  const Json late_only = Json::array({"INV-" + std::to_string(late)});
  const Json early_only = Json::array({"INV-" + std::to_string(early)});
  EXPECT_EQ(column(report("2024-03-14", "2024-03-14"), "invoiceNumber"), late_only);
  EXPECT_EQ(column(report("2024-03-15", "2024-03-15"), "invoiceNumber"), early_only);
  EXPECT_EQ(report("2024-03-14", "2024-03-15").size(), 2U);
  // A period with nothing in it gives an empty array, not null or an error.
  EXPECT_EQ(report("2024-03-16", "2024-12-31"), Json::array());
  // Ten hours behind UTC both are still on the 14th there.
  PinnedTimeZone hawaii("HST+10");
  // In this zone notation a plus sign means west of UTC, so the two issue times become 13:59:59
  // and 14:00:01 on 14 March. The stored times are unchanged; only the day they fall on moves.
  EXPECT_EQ(report("2024-03-14", "2024-03-14").size(), 2U);
}

TEST_F(ReportsGstTest, AStoredAmountOfAnotherTypeFailsTheWholeReport) {
  const auto job = take_in();
  // Written straight to the table to plant a fractional amount. The fraction matters: SQLite turns
  // 12.0 into the integer 12 in an integer column, but keeps 12.5 as a real number. The issue time
  // lies inside the period asked for, so the row is read.
  run("INSERT INTO invoices(invoice_number, job_id, total_minor, issued_at) VALUES('INV-1', ?1, 12.5, "
      "'2024-03-10 10:00:00')",
      job);
  // One unreadable amount must fail the command rather than be rounded or left out, which would
  // give totals that look right. Only the start of the message is pinned.
  EXPECT_THAT(error("gst_report", {{"from", "2024-03-01"}, {"to", "2024-03-31"}}),
              ::testing::StartsWith("Database error: Invalid column type"));
}

}  // namespace
}  // namespace orvo::testing
