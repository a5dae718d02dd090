// Rewriting an invoice, its payment status, the invoice list and a job's invoice.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "billing/support.hpp"

namespace orvo::testing {
namespace {

// Drives the billing commands through the fixture's helpers and compares the JSON they return, or
// values read back by SQL, with figures worked out beforehand. The update tests store an invoice,
// send a second full request for the same id, and check which values follow the new request and
// which stay from the first. Where a state can't be reached through a command, such as an invoice
// with older figures, a test writes it straight into the tables. Later updates pass job id 0,
// which works because an update keeps the stored job.
class InvoiceUpdateTest : public BillingTest {
 protected:
  // Takes in a job of its own on each call, so a test that needs a second invoice on the same job
  // must build the request itself.
  std::int64_t invoice_id(const Json& changes = Json::object()) {
    return create_invoice(invoice_request(take_in_job(), changes))["id"].get<std::int64_t>();
  }
};

TEST_F(InvoiceUpdateTest, RewritesAmountsAndLinesAndKeepsNumberJobIssueTimeAndGstin) {
  ok("create_customer", {{"request", {{"name", "Asha Rao"}, {"phone", "9876543210"}, {"gstin", "29ABCDE1234F1Z5"}}}});
  enable_gst();
  const std::int64_t job = take_in_job();
  const Json before =
      create_invoice(invoice_request(job, {{"documentType", "tax_invoice"}, {"taxRateBasisPoints", 1800}}));
  const std::int64_t id = before["id"].get<std::int64_t>();
  // With the customer's GSTIN gone, the value expected below can only come from the invoice's own
  // copy, not from a fresh look at the customer.
  exec("UPDATE customers SET gstin = NULL");

  const std::int64_t other_job = take_in_job("9000000002");
  // Names another job and the plain type on purpose: the job is ignored, and with GST on and a
  // rate above zero the type stays tax_invoice.
  const Json after = update_invoice(id, invoice_request(other_job, {{"documentType", "invoice"},
                                                                    {"description", " Battery \n"},
                                                                    {"subtotalMinor", 2000},
                                                                    {"discountMinor", 500},
                                                                    {"roundOffMinor", -30},
                                                                    {"taxRateBasisPoints", 500},
                                                                    {"paymentStatus", "paid"}}));
  EXPECT_EQ(after["jobId"], job);
  EXPECT_EQ(after["invoiceNumber"], before["invoiceNumber"]);
  EXPECT_EQ(after["issuedAt"], before["issuedAt"]);
  EXPECT_EQ(after["customerGstin"], "29ABCDE1234F1Z5");
  EXPECT_EQ(after["documentType"], "tax_invoice");
  EXPECT_EQ(after["description"], "Battery");
  EXPECT_EQ(after["taxMinor"], 75);
  // The discount comes off before tax and the round off goes on after it: 2000 - 500 = 1500, 5 %
  // of that is 75, and 1500 + 75 - 30 = 1545.
  EXPECT_EQ(after["totalMinor"], 1545);
  EXPECT_EQ(after["paymentStatus"], "paid");
  EXPECT_EQ(count("invoice_items"), 1);
  // The old item row is replaced, not added to. The unit price holds the subtotal before the
  // discount, while the line total holds the final total of the invoice.
  EXPECT_EQ(item_row(id), (Json{{"description", "Battery"},
                                {"quantity", 1.0},
                                {"unitPriceMinor", 2000},
                                {"rateBasisPoints", 500},
                                {"lineTotalMinor", 1545}}));
  // Only the creation took a number; the update left the counter alone.
  EXPECT_EQ(setting("invoice_next_number"), "2");
}

TEST_F(InvoiceUpdateTest, TheGstModeAppliesWithoutTheDefaultRate) {
  enable_gst();
  const std::int64_t id = invoice_id({{"documentType", "tax_invoice"}, {"taxRateBasisPoints", 1800}});
  const Json zero =
      update_invoice(id, invoice_request(0, {{"documentType", "tax_invoice"}, {"taxRateBasisPoints", 0}}));
  // A rate of 0 is taken as sent and the type stays, yet the stored tax mode turns to non_gst: the
  // mode follows the rate, not the type.
  EXPECT_EQ(zero["documentType"], "tax_invoice");
  EXPECT_EQ(zero["taxMinor"], 0);
  EXPECT_EQ(scalar("SELECT tax_mode FROM invoices"), "non_gst");

  set_setting("gst_enabled", "false");
  const Json off =
      update_invoice(id, invoice_request(0, {{"documentType", "tax_invoice"}, {"taxRateBasisPoints", 1800}}));
  // With GST switched off, a tax invoice falls back to a plain one and its 18 % is dropped to 0.
  EXPECT_EQ(off["documentType"], "invoice");
  EXPECT_EQ(off["taxRateBasisPoints"], 0);
  EXPECT_EQ(off["taxMinor"], 0);
  const Json proforma =
      update_invoice(id, invoice_request(0, {{"documentType", "proforma"}, {"taxRateBasisPoints", 1800}}));
  EXPECT_EQ(proforma["documentType"], "proforma");
  // A proforma keeps its rate even while GST is off: 18 % of the default subtotal of 500 is 90.
  EXPECT_EQ(proforma["taxMinor"], 90);
  EXPECT_EQ(scalar("SELECT tax_mode FROM invoices"), "gst");
}

TEST_F(InvoiceUpdateTest, RefusalsComeInOrderAndChangeNothing) {
  const std::int64_t purchase = purchase_id({{"quantity", 1}});
  const std::int64_t id = invoice_id();
  const Json before = ok("list_invoices");
  // Id 999 doesn't exist, so pairing it with other mistakes shows the order of the checks: details
  // first, then amounts, then whether the invoice exists. Stock comes up only for an invoice that
  // was found. The last case puts a no-break space before the row list, which must still be read
  // as rows and not as plain text.
  const std::tuple<std::int64_t, Json, std::string> cases[] = {
      {999, {{"paymentStatus", "PAID"}}, "Invalid request: Invalid invoice details"},
      {id, {{"documentType", "quote"}}, "Invalid request: Invalid invoice details"},
      {id, {{"paymentStatus", "Paid"}}, "Invalid request: Invalid invoice details"},
      {id, {{"description", "\n  "}}, "Invalid request: Invalid invoice details"},
      {999, {{"discountMinor", 900}}, "Invalid request: Invalid invoice amount, discount, round off, or tax rate"},
      {id, {{"roundOffMinor", 101}}, "Invalid request: Invalid invoice amount, discount, round off, or tax rate"},
      {999, {}, "Invalid request: Invoice not found"},
      {id,
       {{"description", Json::array({sale_row(purchase, 2)}).dump()}, {"subtotalMinor", 85}},
       "Invalid request: Sale quantity exceeds available stock"},
      {id,
       {{"description", "\u00a0" + Json::array({sale_row(purchase, 2)}).dump()}, {"subtotalMinor", 85}},
       "Invalid request: Sale quantity exceeds available stock"},
  };
  for (const auto& [target, changes, message] : cases) {
    SCOPED_TRACE(changes.dump());
    // The subtotal of 800 makes the discount of 900 too large, while the cases without an amount
    // of their own stay valid up to the check they aim at.
    Json request = invoice_request(0, {{"subtotalMinor", 800}});
    for (const auto& [key, value] : changes.items()) request[key] = value;
    EXPECT_EQ(update_invoice_error(target, request), message);
  }
  EXPECT_EQ(ok("list_invoices"), before);
}

TEST_F(InvoiceUpdateTest, TheInvoicesOwnEarlierRowsAreNotCountedAsSold) {
  const std::int64_t purchase = purchase_id({{"quantity", 2}, {"serialNumber", "A\nB"}});
  const std::string rows = Json::array({sale_row(purchase, 2, "A\nB")}).dump();
  const std::int64_t id = invoice_id({{"description", rows}, {"subtotalMinor", 85}});
  EXPECT_EQ(stock_of(purchase), nullptr);

  // Both units are already sold by this very invoice. Were its stored rows counted, 2 sold plus 2
  // asked would exceed the 2 bought and a mere change of payment status would fail.
  EXPECT_EQ(update_invoice(
                id, invoice_request(
                        0, {{"description", rows}, {"subtotalMinor", 85}, {"paymentStatus", "paid"}}))["paymentStatus"],
            "paid");
  EXPECT_EQ(
      create_invoice_error(invoice_request(take_in_job("9000000002"), {{"description", rows}, {"subtotalMinor", 85}})),
      "Invalid request: Selected stock is no longer available");

  // Giving a unit back returns it to the stock list.
  update_invoice(id, invoice_request(0, {{"description", Json::array({sale_row(purchase, 1, "b")}).dump()},
                                         {"subtotalMinor", 85}}));
  // The row asked for "b" in lower case and took unit B, so serials match without regard to case
  // and A is the one left.
  EXPECT_EQ(stock_of(purchase)["availableSerialNumbers"], Json::array({"A"}));
}

TEST_F(InvoiceUpdateTest, SavingTheSameRowsAgainKeepsEveryFigure) {
  enable_gst();
  const Json request = sale_request(take_in_job(), {{173343, 18572}, {10500, 500}},
                                    {{"taxRateBasisPoints", 1160}, {"roundOffMinor", 7}});
  const Json created = create_invoice(request);
  const Json saved = update_invoice(created["id"].get<std::int64_t>(), request);
  for (const char* key : {"subtotalMinor", "discountMinor", "roundOffMinor", "taxMinor", "totalMinor",
                          "taxRateBasisPoints", "documentType", "description"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(saved[key], created[key]);
  }
  // The tax is the sum of the rows' own GST, 18572 + 500 = 19072. Applying the 11.6 % rate to the
  // taxable 164771 would give 19113 instead. The total is 164771 + 19072 + 7 = 183850.
  EXPECT_EQ(saved["taxMinor"], 19072);
  EXPECT_EQ(saved["totalMinor"], 183850);
}

TEST_F(InvoiceUpdateTest, AnOlderInvoiceSavedAgainTakesTheFiguresOfItsRows) {
  enable_gst();
  // Stored before the tax came from the rows: its one row of ₹1,733.43 at 12 % was taxed at the blended rate.
  const std::string rows = sale_rows({{173343, 18572}});
  const std::int64_t id = add_invoice_described(rows);
  // 12 % of 154771 is 18572.52, which rounds to 18573, one paisa above the row's own GST of 18572;
  // the total is therefore one too high as well.
  exec(
      "UPDATE invoices SET subtotal_minor = 154771, tax_minor = 18573, total_minor = 173344, "
      "document_type = 'tax_invoice', issued_at = CURRENT_TIMESTAMP WHERE id = " +
      std::to_string(id));
  exec("UPDATE invoice_items SET tax_rate_basis_points = 1200 WHERE invoice_id = " + std::to_string(id));
  EXPECT_EQ(ok("list_invoices")[0]["totalMinor"], 173344);  // not rewritten until it is saved

  const Json saved = update_invoice(id, sale_request(0, {{173343, 18572}}, {{"taxRateBasisPoints", 1200}}));
  EXPECT_EQ(saved["taxMinor"], 18572);
  EXPECT_EQ(saved["totalMinor"], 173343);

  // Rows that no longer add up to the subtotal are refused and the invoice stays as it was.
  EXPECT_EQ(update_invoice_error(id, sale_request(0, {{173343, 18572}}, {{"subtotalMinor", 154770}})),
            "Invalid request: Invalid invoice amount, discount, round off, or tax rate");
  EXPECT_EQ(ok("list_invoices")[0]["totalMinor"], 173343);
}

TEST_F(InvoiceUpdateTest, PaymentStatusIsPaidOrUnpaidOnly) {
  const std::int64_t id = invoice_id();
  // The repeated "paid" checks that setting the status an invoice already has succeeds.
  for (const char* status : {"paid", "paid", "unpaid", "paid"}) {
    SCOPED_TRACE(status);
    EXPECT_EQ(ok("set_invoice_payment_status", {{"invoiceId", id}, {"status", status}}), nullptr);
    EXPECT_EQ(ok("get_job_invoice", {{"jobId", 1}})["paymentStatus"], status);
  }
  // The match is exact: no change of case, no trimming, and empty is refused.
  for (const char* status : {"PAID", "Unpaid", " paid", "", "partly"}) {
    SCOPED_TRACE(status);
    EXPECT_EQ(error("set_invoice_payment_status", {{"invoiceId", id}, {"status", status}}),
              "Invalid request: Invalid payment status");
  }
  EXPECT_EQ(error("set_invoice_payment_status", {{"invoiceId", 999}, {"status", "paid"}}),
            "Invalid request: Invoice not found");
  // The last accepted status was "paid", so none of the refused calls wrote anything.
  EXPECT_EQ(scalar("SELECT payment_status FROM invoices"), "paid");
}

TEST_F(InvoiceUpdateTest, TheListHoldsTheHundredLatestByIssueTimeThenHigherId) {
  // Creates customer 1, which the jobs inserted below refer to.
  take_in_job();
  // 150 invoices on jobs of their own; every third shares its issue time with its neighbours.
  std::string sql = "BEGIN;";
  for (int n = 1; n <= 150; ++n) {
    const std::string id = std::to_string(n);
    sql += "INSERT INTO jobs(job_number, customer_id, device_type, issue_description) VALUES('J" + id +
           "', 1, 'Laptop', 'x');";
    sql += "INSERT INTO invoices(invoice_number, job_id, issued_at) VALUES('I" + id +
           "', last_insert_rowid(), "
           "datetime('2024-01-01', '+" +
           std::to_string(n / 3) + " hours'));";
  }
  exec(sql + "COMMIT;");
  const Json list = ok("list_invoices");
  ASSERT_EQ(list.size(), 100u);
  std::vector<std::int64_t> ids;
  for (const auto& invoice : list) ids.push_back(invoice["id"].get<std::int64_t>());
  std::vector<std::int64_t> expected(150);
  std::iota(expected.begin(), expected.end(), 1);
  // Integer division repeats the hours of the insert: 147, 148 and 149 share hour 49 and come out
  // as 149, 148, 147, after 150 at hour 50. Cut to 100, the list runs from 150 down to 51.
  std::stable_sort(expected.begin(), expected.end(),
                   [](std::int64_t a, std::int64_t b) { return a / 3 != b / 3 ? a / 3 > b / 3 : a > b; });
  expected.resize(100);
  EXPECT_EQ(ids, expected);
  // The inserts gave no description, so this is the text shown when none was supplied.
  EXPECT_EQ(list[0]["description"], "Service / repair charge");
}

TEST_F(InvoiceUpdateTest, AJobWithoutAnInvoiceHasNone) {
  const std::int64_t job = take_in_job();
  EXPECT_EQ(error("get_job_invoice", {{"jobId", job}}), "Invalid request: Invoice not found");
  // An unknown job gets the same answer as a known job without an invoice.
  EXPECT_EQ(error("get_job_invoice", {{"jobId", 999}}), "Invalid request: Invoice not found");
  const Json invoice = create_invoice(invoice_request(job));
  EXPECT_EQ(ok("get_job_invoice", {{"jobId", job}}), invoice);
}

}  // namespace
}  // namespace orvo::testing
