// Converting an estimate into an invoice on a placeholder job: the GST-inclusive split and the line rewrite,
// the GST gate, numbering, the customer, atomicity, and converting again.

#include <gtest/gtest.h>

#include "billing/support.hpp"

namespace orvo::testing {
namespace {

class ConversionTest : public BillingTest {
 protected:
  std::int64_t gst_estimate(const std::string& items, std::int64_t total) {
    return estimate_id({{"itemsJson", items}, {"totalMinor", total}, {"gstEnabled", true}});
  }
  Json items_of(const Json& invoice) { return Json::parse(invoice["description"].get<std::string>()); }
};

TEST_F(ConversionTest, AGstEstimateBecomesATaxInvoiceWithTheTaxSplitOutOfItsTotal) {
  enable_gst_billing();
  const Json invoice = convert(
      gst_estimate(R"([{"item":"Phone","hsn":"","qty":1,"rateMinor":11800,"gstMinor":0,"totalMinor":11800}])", 11800));
  EXPECT_EQ(invoice["documentType"], "tax_invoice");
  EXPECT_EQ(invoice["subtotalMinor"], 10000);
  EXPECT_EQ(invoice["taxMinor"], 1800);
  EXPECT_EQ(invoice["totalMinor"], 11800);
  EXPECT_EQ(invoice["discountMinor"], 0);
  EXPECT_EQ(invoice["roundOffMinor"], 0);
  EXPECT_EQ(invoice["paymentStatus"], "unpaid");
  EXPECT_EQ(invoice["taxRateBasisPoints"], 1800);
  EXPECT_EQ(scalar("SELECT tax_mode FROM invoices"), "gst");
  // Keys in byte order, written compactly.
  EXPECT_EQ(invoice["description"],
            R"([{"gstMinor":1800,"gstRateBasisPoints":1800,"hsn":"","item":"Phone","qty":1,"rateMinor":10000,)"
            R"("totalMinor":11800}])");
  const Json item = item_row(invoice["id"].get<std::int64_t>());
  EXPECT_EQ(item["quantity"], 1.0);
  EXPECT_EQ(item["unitPriceMinor"], 10000);
  EXPECT_EQ(item["rateBasisPoints"], 1800);
  EXPECT_EQ(item["lineTotalMinor"], 11800);
}

TEST_F(ConversionTest, TheTaxIsSharedOverTheLinesByTheirTotals) {
  enable_gst_billing();
  struct Case {
    std::string items;
    std::int64_t total;
    std::vector<std::int64_t> line_taxes;  // of the object elements, in order
    std::vector<std::int64_t> rates;
    std::vector<std::int64_t> totals;
  };
  const Case cases[] = {
      {R"([{"qty":1,"totalMinor":5900},{"qty":1,"totalMinor":5900}])", 11800, {900, 900}, {5000, 5000}, {5900, 5900}},
      {R"([{"qty":2,"totalMinor":5900},{"qty":1,"totalMinor":5900}])", 11800, {900, 900}, {2500, 5000}, {5900, 5900}},
      // T 300: taxable 254, tax 46; each line's share is 15⅓, and the paisa left goes to the later line.
      {R"([{"totalMinor":100},{"totalMinor":100},{"totalMinor":100}])",
       300,
       {15, 15, 16},
       {85, 85, 84},
       {100, 100, 100}},
      // Without totalMinor the line is rate times quantity; a rate with a fraction counts as 0.
      {R"([{"rateMinor":1000,"qty":1.5},{"rateMinor":1000.5,"qty":1}])", 1500, {229, 0}, {847, 0}, {1500, 0}},
      // Quantity 0 or below divides as 0.01; missing or not a number is 1.
      {R"([{"qty":0,"totalMinor":118},{"qty":"2","totalMinor":118}])", 236, {18, 18}, {10000, 100}, {118, 118}},
      // Line totals that do not add up to the estimate total share its tax in proportion all the same.
      {R"([{"totalMinor":1180},{"totalMinor":1000}])", 1180, {97, 83}, {1083, 917}, {1180, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    const Json lines = items_of(convert(gst_estimate(c.items, c.total)));
    ASSERT_EQ(lines.size(), c.line_taxes.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i]["gstMinor"], c.line_taxes[i]) << i;
      EXPECT_EQ(lines[i]["rateMinor"], c.rates[i]) << i;
      EXPECT_EQ(lines[i]["totalMinor"], c.totals[i]) << i;
      EXPECT_EQ(lines[i]["gstRateBasisPoints"], 1800) << i;
    }
  }

  // Elements that are not objects stay as they are and share in nothing.
  EXPECT_EQ(convert(gst_estimate(R"([{"totalMinor":300},"note"])", 300))["description"],
            R"([{"gstMinor":46,"gstRateBasisPoints":1800,"rateMinor":254,"totalMinor":300},"note"])");
  EXPECT_EQ(convert(gst_estimate(R"(["note",{"totalMinor":300,"x":{"b":1,"a":2}}])", 300))["description"],
            R"(["note",{"gstMinor":46,"gstRateBasisPoints":1800,"rateMinor":254,"totalMinor":300,"x":{"a":2,"b":1}}])");
}

// Many tiny lines each round their tax up: no line goes below 0 or above its total, and the lines add up to
// the invoice's tax, at every rate and for one large line too.
TEST_F(ConversionTest, NoLineIsTaxedBelowNothingOrBeyondItsTotal) {
  enable_gst_billing();
  struct Case {
    const char* rate;
    int count;
    std::int64_t line_total;
  };
  for (const Case c : {Case{"18", 20, 6}, Case{"28", 30, 3}, Case{"5", 40, 1}, Case{"18", 7, 101},
                       Case{"28", 1, 9'999'999'999}, Case{"12", 3, 999'999'999'999}}) {
    SCOPED_TRACE(std::string(c.rate) + "% × " + std::to_string(c.count) + " × " + std::to_string(c.line_total));
    set_setting("default_sales_gst_rate", c.rate);
    Json items = Json::array();
    for (int i = 0; i < c.count; ++i) items.push_back({{"item", "Washer"}, {"qty", 1}, {"totalMinor", c.line_total}});
    const Json invoice = convert(gst_estimate(items.dump(), c.count * c.line_total));
    std::int64_t sum = 0;
    for (const Json& line : items_of(invoice)) {
      const std::int64_t gst = line["gstMinor"].get<std::int64_t>();
      EXPECT_GE(gst, 0);
      EXPECT_LE(gst, c.line_total);
      sum += gst;
    }
    EXPECT_EQ(sum, invoice["taxMinor"].get<std::int64_t>());
    EXPECT_EQ(invoice["subtotalMinor"].get<std::int64_t>() + sum, c.count * c.line_total);
  }
  // 20 lines of ₹0.06 at 18 %: a tax of 18 paise, one each on the last 18 lines.
  set_setting("default_sales_gst_rate", "18");
  Json items = Json::array();
  for (int i = 0; i < 20; ++i) items.push_back({{"item", "Washer"}, {"qty", 1}, {"totalMinor", 6}});
  const Json lines = items_of(convert(gst_estimate(items.dump(), 120)));
  EXPECT_EQ(lines[0]["gstMinor"], 0);
  EXPECT_EQ(lines[1]["gstMinor"], 0);
  EXPECT_EQ(lines[19]["gstMinor"], 1);
  EXPECT_EQ(lines[19]["rateMinor"], 5);
}

TEST_F(ConversionTest, TheSalesRateIsReadAsTheDatabaseReadsANumber) {
  enable_gst_billing();
  const std::string items = R"([ {"item":"Phone","qty":1,"totalMinor":11800} ])";
  struct Case {
    const char* setting;  // nullptr: key missing
    std::int64_t rate, subtotal, tax;
  };
  const Case cases[] = {
      {"18", 1800, 10000, 1800},
      {"12.5", 1250, 10489, 1311},
      {nullptr, 1800, 10000, 1800},
      {"28abc", 2800, 9219, 2581},
      {"abc", 0, 11800, 0},
      {"0", 0, 11800, 0},
      // A rate of 0 or below taxes nothing and leaves the items as they are; -100 % no longer divides by zero.
      {"-100", 0, 11800, 0},
      {"-5", 0, 11800, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(missing)");
    if (c.setting)
      set_setting("default_sales_gst_rate", c.setting);
    else
      exec("DELETE FROM settings WHERE key = 'default_sales_gst_rate'");
    const Json invoice = convert(gst_estimate(items, 11800));
    EXPECT_EQ(invoice["documentType"], "tax_invoice");
    EXPECT_EQ(invoice["taxRateBasisPoints"], c.rate);
    EXPECT_EQ(invoice["subtotalMinor"], c.subtotal);
    EXPECT_EQ(invoice["taxMinor"], c.tax);
    EXPECT_EQ(scalar("SELECT tax_mode FROM invoices WHERE id = " + invoice["id"].dump()), "gst");
    if (c.rate == 0) {
      EXPECT_EQ(invoice["description"], items);
    }
  }
}

TEST_F(ConversionTest, AGstEstimateNeedsTheFlagAndAGstin) {
  const std::string refusal =
      "Invalid request: Enable GST and save the business GSTIN in Settings before converting this estimate to a GST "
      "Tax Invoice";
  struct Case {
    const char* flag;  // nullptr: key missing
    const char* gstin;
    bool converts;
  };
  const Case cases[] = {
      {nullptr, "29ABCDE1234F1Z5", false},  // unlike invoices, the GSTIN alone is not enough
      {"", "29ABCDE1234F1Z5", false},
      {" true", "29ABCDE1234F1Z5", false},
      {"true", "  ", false},
      {"true", "", false},
      {"no", "29ABCDE1234F1Z5", false},
      {"TRUE", "29ABCDE1234F1Z5", true},
      {"yes", "29ABCDE1234F1Z5", true},
      {"1", " 29ABCDE1234F1Z5 ", true},
  };
  ensure_database();
  std::int64_t converted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.flag ? c.flag : "(missing)") << " / " << c.gstin);
    if (c.flag)
      set_setting("gst_enabled", c.flag);
    else
      exec("DELETE FROM settings WHERE key = 'gst_enabled'");
    set_setting("business_gstin", c.gstin);
    const std::int64_t id = gst_estimate(estimate_request()["itemsJson"], 11800);
    if (c.converts) {
      EXPECT_EQ(convert(id)["documentType"], "tax_invoice");
      converted = id;
      continue;
    }
    EXPECT_EQ(error("convert_estimate", {{"estimateId", id}}), refusal);
    EXPECT_EQ(count("invoices"), 0);
    EXPECT_EQ(count("jobs"), 0);
  }

  // An estimate already converted is checked again; one without GST converts whatever the settings say.
  set_setting("gst_enabled", "false");
  EXPECT_EQ(error("convert_estimate", {{"estimateId", converted}}), refusal);
  const std::string plain_items = R"([ {"item":"Cover", "qty":2, "rateMinor":250, "totalMinor":500} ])";
  const Json plain = convert(estimate_id({{"itemsJson", plain_items}, {"totalMinor", 500}}));
  EXPECT_EQ(plain["documentType"], "invoice");
  EXPECT_EQ(plain["taxMinor"], 0);
  EXPECT_EQ(plain["taxRateBasisPoints"], 0);
  EXPECT_EQ(plain["subtotalMinor"], 500);
  EXPECT_EQ(plain["description"], plain_items);
  EXPECT_EQ(scalar("SELECT tax_mode FROM invoices WHERE id = " + plain["id"].dump()), "non_gst");
}

TEST_F(ConversionTest, ItemTextThatIsNotAnArrayIsRefusedBeforeAnythingIsWritten) {
  enable_gst_billing();
  // Stored before saving checked the item text.
  exec(
      "INSERT INTO estimates(estimate_number, customer_name, phone, items_json, total_minor, gst_enabled) "
      "VALUES('EST-OLD', 'Ravi', '9000000001', '{\"item\":\"Phone\"}', 11800, 1)");
  EXPECT_EQ(error("convert_estimate", {{"estimateId", 1}}), "Invalid request: Estimate items are not valid");
  EXPECT_EQ(count("customers"), 0);
  EXPECT_EQ(count("jobs"), 0);
  EXPECT_EQ(error("convert_estimate", {{"estimateId", 99}}), "Database error: Query returned no rows");

  // Line totals that would add up beyond the 64-bit range.
  Json huge = Json::array();
  for (int i = 0; i < 8; ++i) huge.push_back({{"totalMinor", 9'000'000'000'000'000'000}});
  EXPECT_EQ(error("convert_estimate", {{"estimateId", gst_estimate(huge.dump(), 100)}}),
            "Invalid request: Estimate items could not be converted");
  EXPECT_EQ(count("invoices"), 0);
}

TEST_F(ConversionTest, TheInvoiceGoesOnADeliveredPlaceholderJobWithNumbersFromBothCounters) {
  set_setting("job_next_number", "12");
  set_setting("invoice_next_number", "40");
  const Json invoice = convert(estimate_id());
  EXPECT_EQ(invoice["jobNumber"], "JOB-00012");
  EXPECT_EQ(invoice["invoiceNumber"], "INV-00040");
  EXPECT_EQ(setting("job_next_number"), "13");
  EXPECT_EQ(setting("invoice_next_number"), "41");

  const auto column = [&](const std::string& name) {
    return scalar("SELECT " + name + " FROM jobs WHERE id = " + invoice["jobId"].dump());
  };
  EXPECT_EQ(column("device_type"), "Direct Sale");
  EXPECT_EQ(column("issue_description"), "Converted from estimate");
  EXPECT_EQ(column("status"), "delivered");
  EXPECT_EQ(column("priority"), "normal");
  EXPECT_EQ(column("estimated_cost_minor"), 11800);
  EXPECT_EQ(column("delivered_at"), nullptr);
  EXPECT_EQ(ok("search_jobs", {{"term", "JOB"}}), Json::array());
  EXPECT_EQ(ok("list_invoices")[0]["id"], invoice["id"]);
  EXPECT_EQ(ok("list_estimates")[0]["convertedInvoiceId"], invoice["id"]);

  // No lower bound on either counter here.
  set_setting("job_next_number", "0");
  set_setting("invoice_next_number", "0");
  const Json zero = convert(estimate_id());
  EXPECT_EQ(zero["jobNumber"], "JOB-00000");
  EXPECT_EQ(zero["invoiceNumber"], "INV-00000");
}

TEST_F(ConversionTest, TheCustomerIsFoundByPhoneOrAddedAsAManualCustomer) {
  const std::int64_t job = take_in_job("9000000001", "Old Name");
  exec(
      "UPDATE customers SET gstin = '29ABCDE1234F1Z5', email = 'a@b.in', address = 'MG Road', "
      "place_of_supply = 'Karnataka'");
  const std::int64_t estimate = estimate_id();
  const Json known = convert(estimate);
  EXPECT_EQ(scalar("SELECT customer_id FROM jobs WHERE id = " + known["jobId"].dump()),
            scalar("SELECT customer_id FROM jobs WHERE id = " + std::to_string(job)));
  EXPECT_EQ(known["customerName"], "Ravi Kumar");
  EXPECT_EQ(known["customerGstin"], "29ABCDE1234F1Z5");
  EXPECT_EQ(scalar("SELECT email || added_manually FROM customers"), "a@b.in0");
  // The invoice is issued to the customer as the record read then, and converting again changes nothing of it.
  exec("UPDATE customers SET name = 'R. Kumar', gstin = NULL, address = 'Anna Salai', place_of_supply = 'Tamil Nadu'");
  for (const Json& later : {ok("get_job_invoice", {{"jobId", known["jobId"]}}), convert(estimate)}) {
    EXPECT_EQ(later["customerName"], "Ravi Kumar");
    EXPECT_EQ(later["address"], "MG Road");
    EXPECT_EQ(later["placeOfSupply"], "Karnataka");
    EXPECT_EQ(later["customerGstin"], "29ABCDE1234F1Z5");
  }

  const Json fresh = convert(estimate_id({{"customerName", "Meena"}, {"phone", "9000000002"}}));
  EXPECT_EQ(fresh["customerGstin"], nullptr);
  const Json manual = ok("list_customers");
  ASSERT_EQ(manual.size(), 1u);
  EXPECT_EQ(manual[0]["name"], "Meena");
}

TEST_F(ConversionTest, AFailedFirstConversionChangesNothing) {
  take_in_job("9000000001", "Old Name");
  create_invoice(invoice_request(1));  // INV-00001
  set_setting("invoice_next_number", "1");
  const std::int64_t id = estimate_id();
  EXPECT_EQ(error("convert_estimate", {{"estimateId", id}}),
            "Database error: UNIQUE constraint failed: invoices.invoice_number");
  EXPECT_EQ(scalar("SELECT name FROM customers"), "Old Name");
  EXPECT_EQ(count("jobs"), 1);
  EXPECT_EQ(count("invoices"), 1);
  EXPECT_EQ(setting("job_next_number"), "2");
  EXPECT_EQ(setting("invoice_next_number"), "1");
  EXPECT_EQ(scalar("SELECT converted_invoice_id FROM estimates"), nullptr);
}

TEST_F(ConversionTest, ConvertingAgainAnswersTheSameInvoice) {
  const std::int64_t plain = estimate_id();
  const Json first = convert(plain);
  ok("set_invoice_payment_status", {{"invoiceId", first["id"]}, {"status", "paid"}});
  const Json again = convert(plain);
  EXPECT_EQ(again, with(first, "paymentStatus", "paid"));
  EXPECT_EQ(count("jobs"), 1);
  EXPECT_EQ(setting("job_next_number"), "2");
  EXPECT_EQ(setting("invoice_next_number"), "2");

  // A GST estimate is brought up to the rate now set, discount and round off cleared, so the total still
  // equals subtotal - discount + tax + round off.
  enable_gst_billing();
  const std::int64_t gst = gst_estimate(R"([{"item":"Phone","qty":1,"totalMinor":11200}])", 11200);
  const Json at_18 = convert(gst);
  update_invoice(at_18["id"].get<std::int64_t>(), invoice_request(0, {{"documentType", "tax_invoice"},
                                                                      {"description", "Phone, edited"},
                                                                      {"subtotalMinor", 9000},
                                                                      {"discountMinor", 1000},
                                                                      {"roundOffMinor", 50},
                                                                      {"taxRateBasisPoints", 1800}}));
  set_setting("default_sales_gst_rate", "12");
  const Json at_12 = convert(gst);
  EXPECT_EQ(at_12["id"], at_18["id"]);
  EXPECT_EQ(at_12["invoiceNumber"], at_18["invoiceNumber"]);
  EXPECT_EQ(at_12["taxRateBasisPoints"], 1200);
  EXPECT_EQ(at_12["subtotalMinor"], 10000);
  EXPECT_EQ(at_12["taxMinor"], 1200);
  EXPECT_EQ(at_12["totalMinor"], 11200);
  EXPECT_EQ(at_12["discountMinor"], 0);
  EXPECT_EQ(at_12["roundOffMinor"], 0);
  EXPECT_EQ(
      at_12["description"],
      R"([{"gstMinor":1200,"gstRateBasisPoints":1200,"item":"Phone","qty":1,"rateMinor":10000,"totalMinor":11200}])");
  EXPECT_EQ(count("invoices"), 2);
  EXPECT_EQ(setting("invoice_next_number"), "3");
}

TEST_F(ConversionTest, ConvertingAgainIsAllOrNothing) {
  enable_gst_billing();
  const std::int64_t gst = gst_estimate(R"([{"item":"Phone","qty":1,"totalMinor":11800}])", 11800);
  const Json first = convert(gst);
  set_setting("default_sales_gst_rate", "5");
  exec("CREATE TRIGGER block_items BEFORE UPDATE ON invoice_items BEGIN SELECT RAISE(ABORT, 'items are locked'); END");
  EXPECT_EQ(error("convert_estimate", {{"estimateId", gst}}), "Database error: items are locked");
  EXPECT_EQ(ok("get_job_invoice", {{"jobId", first["jobId"]}}), first);
}

TEST_F(ConversionTest, AnInvoiceRewrittenWithSaleRowsKeepsThemWhenConvertedAgain) {
  enable_gst_billing();
  const std::int64_t purchase = purchase_id({{"quantity", 1}, {"serialNumber", "IMEI1"}});
  const std::int64_t gst = gst_estimate(R"([{"item":"Phone","qty":1,"totalMinor":11800}])", 11800);
  const Json converted = convert(gst);
  const Json sold =
      update_invoice(converted["id"].get<std::int64_t>(),
                     invoice_request(0, {{"documentType", "tax_invoice"},
                                         {"description", Json::array({sale_row(purchase, 1, "IMEI1")}).dump()},
                                         {"subtotalMinor", 85},
                                         {"taxRateBasisPoints", 1800}}));
  EXPECT_EQ(stock_of(purchase), nullptr);

  set_setting("default_sales_gst_rate", "12");
  EXPECT_EQ(convert(gst), sold);
  EXPECT_EQ(stock_of(purchase), nullptr);

  // Rows of the sale screen that take no stock are sale rows all the same.
  const std::int64_t other = gst_estimate(R"([{"item":"Case","qty":1,"totalMinor":1180}])", 1180);
  const Json unbound = update_invoice(
      convert(other)["id"].get<std::int64_t>(),
      invoice_request(
          0,
          {{"documentType", "tax_invoice"},
           {"description",
            R"([{"item":"Case","serial":"","hsn":"","qty":1,"priceMinor":1180,"discountMinor":0,"rateMinor":1000,"gstMinor":180,"totalMinor":1180}])"},
           {"subtotalMinor", 1000},
           {"taxRateBasisPoints", 1800}}));
  EXPECT_EQ(convert(other), unbound);

  // An estimate whose own items carry keys of sale rows is still brought up to the rate.
  set_setting("default_sales_gst_rate", "18");
  const std::int64_t keyed = gst_estimate(R"([{"item":"Cable","serial":"","qty":1,"totalMinor":1180}])", 1180);
  EXPECT_EQ(convert(keyed)["taxMinor"], 180);
  set_setting("default_sales_gst_rate", "12");
  EXPECT_EQ(convert(keyed)["taxMinor"], 126);
}

// An estimate whose items name purchase batches sells them like a sale does: the conversion runs the
// invoice's stock check, and converting a GST estimate again gives its own earlier lines back first.
TEST_F(ConversionTest, ItemsThatNamePurchasesPassTheStockCheck) {
  const std::int64_t serialised = purchase_id({{"quantity", 1}, {"serialNumber", "IMEI1"}});
  const std::int64_t batch = purchase_id({{"quantity", 2}});
  const auto items = [](std::int64_t purchase, int qty, const std::string& serial) {
    return Json::array({{{"item", "Phone"},
                         {"qty", qty},
                         {"totalMinor", 11800 * qty},
                         {"purchaseId", purchase},
                         {"serial", serial}}})
        .dump();
  };
  const auto refused = [&](const std::string& lines, bool gst, const std::string& sentence) {
    SCOPED_TRACE(lines);
    const std::int64_t id = estimate_id({{"itemsJson", lines}, {"totalMinor", 11800}, {"gstEnabled", gst}});
    const Json before = Json::array({count("invoices"), count("jobs"), setting("invoice_next_number")});
    EXPECT_EQ(error("convert_estimate", {{"estimateId", id}}), "Invalid request: " + sentence);
    EXPECT_EQ(Json::array({count("invoices"), count("jobs"), setting("invoice_next_number")}), before);
  };

  convert(estimate_id({{"itemsJson", items(serialised, 1, "IMEI1")}}));
  EXPECT_EQ(stock_of(serialised), nullptr);
  refused(items(serialised, 1, "IMEI1"), false, "Selected stock is no longer available");
  refused(items(batch, 3, ""), false, "Sale quantity exceeds available stock");
  refused(items(batch, 1, "IMEI1"), false, "Serial number is unavailable or selected more than once");

  enable_gst_billing();
  const std::int64_t gst =
      estimate_id({{"itemsJson", items(batch, 2, "")}, {"totalMinor", 23600}, {"gstEnabled", true}});
  convert(gst);
  EXPECT_EQ(stock_of(batch), nullptr);
  set_setting("default_sales_gst_rate", "12");
  EXPECT_EQ(convert(gst)["taxRateBasisPoints"], 1200);
  refused(items(batch, 1, ""), true, "Selected stock is no longer available");
}

// The sales rate of a GST conversion stays within the rates an invoice accepts: beyond 100 % (or a text that
// reads as the largest integer) it is refused with the invoice's sentence, on a first conversion and on
// converting again, and nothing changes.
TEST_F(ConversionTest, ASalesRateAboveAHundredPercentIsRefused) {
  enable_gst_billing();
  const std::string refusal = "Invalid request: Invalid invoice amount, discount, round off, or tax rate";
  const std::int64_t first = gst_estimate(estimate_request()["itemsJson"], 11800);
  for (const char* rate : {"1e400", "100.01"}) {
    SCOPED_TRACE(rate);
    set_setting("default_sales_gst_rate", rate);
    EXPECT_EQ(error("convert_estimate", {{"estimateId", first}}), refusal);
    EXPECT_EQ(count("invoices"), 0);
    EXPECT_EQ(count("jobs"), 0);
  }
  set_setting("default_sales_gst_rate", "100");
  const Json at_100 = convert(first);
  EXPECT_EQ(at_100["taxRateBasisPoints"], 10000);
  set_setting("default_sales_gst_rate", "1e400");
  EXPECT_EQ(error("convert_estimate", {{"estimateId", first}}), refusal);
  EXPECT_EQ(ok("get_job_invoice", {{"jobId", at_100["jobId"]}}), at_100);
}

// Items the page would read otherwise than the stock check are refused as an invoice refuses them.
TEST_F(ConversionTest, ItemsThePageReadsOtherwiseAreRefused) {
  const std::int64_t id =
      estimate_id({{"itemsJson", R"([{"item":"Phone","qty":1,"totalMinor":11800,"purchaseId":1.0}])"}});
  EXPECT_EQ(error("convert_estimate", {{"estimateId", id}}),
            "Invalid request: Invalid invoice amount, discount, round off, or tax rate");
  EXPECT_EQ(count("invoices"), 0);
}

}  // namespace
}  // namespace orvo::testing
