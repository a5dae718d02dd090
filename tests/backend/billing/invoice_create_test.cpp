// Creating an invoice: the tax arithmetic and its limits, the document type and rate under the GST mode,
// numbering, and one transaction that holds the stock check, the number, both rows and the counter.

#include <gtest/gtest.h>

#include <limits>

#include "billing/support.hpp"

namespace orvo::testing {
namespace {

// Creates invoices through the command helpers and checks the reply, the stored rows, the stock
// and the number counter. A request is decoded, its fields are checked in order, and the GST
// settings then settle the document type and rate; tax comes from that rate, or from the rows' own
// GST when the description is a list of sale rows. A job holds one invoice, and a second valid
// request returns the first, so loops take in a new job for each case that must store something.
// Refusals are followed by checks that neither the invoices nor the counter moved.
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
// One text covers a negative or oversized amount, a rate outside 0 to 10000, an overflow and sale
// rows that do not add up, so a test that expects it cannot tell which check fired. Keep every
// other field of such a case valid.
const std::string kAmountRefusal = "Invalid request: Invalid invoice amount, discount, round off, or tax rate";

class InvoiceCreateTest : public BillingTest {};

TEST_F(InvoiceCreateTest, TaxIsHalfUpOnTheTaxableAmountAndTheTotalAddsTheRoundOff) {
  // Tax is (taxable * rate + 5000) / 10000 in whole paise, where taxable is subtotal less
  // discount. For 25 at 1800 that is (45000 + 5000) / 10000 = 5, and for 24 it is 48200 / 10000 =
  // 4. The total is taxable plus tax plus round-off: 1000 at 10000 with -100 gives 1000 + 1000 -
  // 100 = 1900. The round-off may go from -100 to 100 and the rate from 0 to 10000, both ends
  // included.
  struct Case {
    std::int64_t subtotal, discount, round_off, rate;
    std::int64_t tax, total;  // -1: refused
  };
  // Proforma keeps its rate whatever the GST mode, so these are the arithmetic alone.
  const Case cases[] = {
      {500, 0, 0, 1800, 90, 590},
      {25, 0, 0, 1800, 5, 30},  // 4.5 paise rounds up
      {24, 0, 0, 1800, 4, 28},
      {1000, 100, 0, 1800, 162, 1062},
      {1000, 1000, 7, 1800, 0, 7},  // discount equal to the subtotal
      {1000, 0, 100, 0, 0, 1100},
      {1000, 0, -100, 10000, 1000, 1900},
      {0, 0, 0, 0, 0, 0},
      {kMax, 0, 0, 0, 0, kMax},
      {1000, 0, 101, 1800, -1, -1},
      {1000, 0, -101, 1800, -1, -1},
      {-1, 0, 0, 1800, -1, -1},
      {1000, -1, 0, 1800, -1, -1},
      {1000, 1001, 0, 1800, -1, -1},
      {1000, 0, 0, 10001, -1, -1},
      {1000, 0, 0, -1, -1, -1},
      // Beyond the 64-bit range: the tax's product, and the total.
      {kMax / 1000, 0, 0, 1800, -1, -1},
      {kMax, 0, 1, 0, -1, -1},
      {kMax - 50, 0, 0, 1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.subtotal << " - " << c.discount << " + " << c.round_off << " at " << c.rate);
    // A new job is needed on each pass: on a job that already has an invoice the command would
    // hand back the earlier one and the figures would not be those of this case.
    const Json request = invoice_request(take_in_job(), {{"documentType", "proforma"},
                                                         {"subtotalMinor", c.subtotal},
                                                         {"discountMinor", c.discount},
                                                         {"roundOffMinor", c.round_off},
                                                         {"taxRateBasisPoints", c.rate}});
    if (c.tax < 0) {
      EXPECT_EQ(create_invoice_error(request), kAmountRefusal);
      continue;
    }
    const Json invoice = create_invoice(request);
    EXPECT_EQ(invoice["taxMinor"], c.tax);
    EXPECT_EQ(invoice["totalMinor"], c.total);
    EXPECT_EQ(invoice["subtotalMinor"], c.subtotal);
    EXPECT_EQ(invoice["discountMinor"], c.discount);
    EXPECT_EQ(invoice["roundOffMinor"], c.round_off);
    // The item row holds the subtotal before discount as its unit price, but the final total, with
    // discount, tax and round-off applied, as its line total.
    const Json item = item_row(invoice["id"].get<std::int64_t>());
    EXPECT_EQ(item["quantity"], 1.0);
    EXPECT_EQ(item["unitPriceMinor"], c.subtotal);
    EXPECT_EQ(item["rateBasisPoints"], c.rate);
    EXPECT_EQ(item["lineTotalMinor"], c.total);
  }
  // Nine cases have a tax of 0 or more; the ten refused ones must have added no invoice.
  EXPECT_EQ(count("invoices"), 9);
}

TEST_F(InvoiceCreateTest, TheGstModeDecidesTheDocumentTypeAndRate) {
  // A request for "invoice" or "tax_invoice" is only a hint: the GST mode picks which of the two
  // is stored, and with GST off the rate becomes 0. A proforma or an estimate keeps both its type
  // and its rate. The flag is on for true in any case, yes and 1; only when it is empty or missing
  // does a GSTIN that is not blank switch GST on.
  struct Case {
    const char* gst_enabled;  // nullptr: key missing
    const char* gstin;
    const char* type;
    std::int64_t rate;
    const char* stored_type;
    std::int64_t stored_rate;
  };
  const Case cases[] = {
      {"true", "", "invoice", 0, "tax_invoice", 1800},  // rate 0 takes the default sales rate
      {"true", "", "tax_invoice", 500, "tax_invoice", 500},
      {"TRUE", "", "invoice", 1200, "tax_invoice", 1200},
      {"yes", "", "invoice", 1200, "tax_invoice", 1200},
      {"1", "", "invoice", 1200, "tax_invoice", 1200},
      {" true", "29ABCDE1234F1Z5", "tax_invoice", 1800, "invoice", 0},  // not trimmed: off
      {"false", "29ABCDE1234F1Z5", "tax_invoice", 1800, "invoice", 0},
      {"", "29ABCDE1234F1Z5", "invoice", 1200, "tax_invoice", 1200},  // empty flag: the GSTIN decides
      {nullptr, "29ABCDE1234F1Z5", "invoice", 1200, "tax_invoice", 1200},
      {nullptr, " \t ", "tax_invoice", 1200, "invoice", 0},
      {"false", "", "proforma", 1800, "proforma", 1800},
      {"false", "", "estimate", 500, "estimate", 500},
      {"true", "", "proforma", 0, "proforma", 0},  // only invoices take the default rate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.gst_enabled ? c.gst_enabled : "(missing)") << " / " << c.gstin << " / "
                                      << c.type << " " << c.rate);
    // Settings outlive a pass, so a missing key has to be deleted; skipping the write would leave
    // the flag of the case before.
    if (c.gst_enabled)
      set_setting("gst_enabled", c.gst_enabled);
    else
      exec("DELETE FROM settings WHERE key = 'gst_enabled'");
    set_setting("business_gstin", c.gstin);
    const Json invoice = create_invoice(invoice_request(
        take_in_job(), {{"documentType", c.type}, {"taxRateBasisPoints", c.rate}, {"subtotalMinor", 1000}}));
    EXPECT_EQ(invoice["documentType"], c.stored_type);
    EXPECT_EQ(invoice["taxRateBasisPoints"], c.stored_rate);
    EXPECT_EQ(invoice["taxMinor"], (1000 * c.stored_rate + 5000) / 10000);
    // The tax mode follows the stored rate and not the document type: a proforma at 1800 is "gst"
    // even with GST off, and one at 0 is "non_gst" even with GST on.
    EXPECT_EQ(scalar("SELECT tax_mode FROM invoices WHERE id = " + invoice["id"].dump()),
              c.stored_rate > 0 ? "gst" : "non_gst");
  }
}

TEST_F(InvoiceCreateTest, TheDefaultSalesRateIsReadAsADecimalPercentage) {
  enable_gst();
  // The percentage times 100 is rounded half up to whole basis points: 0.125 gives 12.5, stored as
  // 13. Text that is not wholly a number, even through one blank or a percent sign, falls back to
  // 1800, whereas a plain 0 is a real rate and stays 0.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"18", 1800},
      {"12.5", 1250},
      {"0.125", 13},
      {"5e0", 500},
      {"+12", 1200},
      {".5", 50},
      {"28.", 2800},
      {"abc", 1800},
      {" 18", 1800},
      {"18 ", 1800},
      {"18%", 1800},
      {"", 1800},
      {"0x12", 1800},
      {"nan", 0},  // a number that is not a number: rate 0, a tax
                   // invoice without tax
      {"0", 0},
  };
  for (const auto& [text, rate] : cases) {
    SCOPED_TRACE(text);
    set_setting("default_sales_gst_rate", text);
    const Json invoice = create_invoice(invoice_request(take_in_job(), {{"taxRateBasisPoints", 0}}));
    EXPECT_EQ(invoice["documentType"], "tax_invoice");
    EXPECT_EQ(invoice["taxRateBasisPoints"], rate);
  }
  // These do read as numbers, so they do not fall back to 1800. The rate they give lies outside 0
  // to 10000 (150 makes 15000, -5 makes -500) and the invoice is refused for a setting, although
  // the request itself is in order.
  for (const char* text : {"150", "-5", "1e400", "-inf"}) {
    SCOPED_TRACE(text);
    set_setting("default_sales_gst_rate", text);
    EXPECT_EQ(create_invoice_error(invoice_request(take_in_job(), {{"taxRateBasisPoints", 0}})), kAmountRefusal);
  }
}

TEST_F(InvoiceCreateTest, FieldsAreCheckedInOrderBeforeAnythingIsWritten) {
  const std::int64_t job = take_in_job();
  // The order is document type, payment status, description, amounts. Where a case breaks two
  // fields, the message must name the earlier one. Both enumerated fields are case-sensitive, so
  // "PAID" and "Tax_Invoice" fail. One job serves all cases because none of them stores an
  // invoice.
  const std::pair<Json, std::string> cases[] = {
      {{{"documentType", "Tax_Invoice"}, {"paymentStatus", "PAID"}}, "Invalid request: Invalid document type"},
      {{{"documentType", "bill"}}, "Invalid request: Invalid document type"},
      {{{"paymentStatus", "PAID"}, {"description", " "}}, "Invalid request: Invalid payment status"},
      {{{"paymentStatus", "partly"}}, "Invalid request: Invalid payment status"},
      {{{"description", " \n\t "}, {"subtotalMinor", -1}}, "Invalid request: Invoice description is required"},
      {{{"subtotalMinor", -1}}, kAmountRefusal},
  };
  for (const auto& [changes, message] : cases) {
    SCOPED_TRACE(changes.dump());
    EXPECT_EQ(create_invoice_error(invoice_request(job, changes)), message);
  }
  EXPECT_EQ(count("invoices"), 0);
  EXPECT_EQ(setting("invoice_next_number"), "1");
}

TEST_F(InvoiceCreateTest, TheRequestIsDecodedStrictly) {
  const std::int64_t job = take_in_job();
  // Round-off is optional and defaults to 0 when its key is absent; an explicit null, in the list
  // below, is refused.
  const Json without_round_off = create_invoice(without(invoice_request(job), "roundOffMinor"));
  EXPECT_EQ(without_round_off["roundOffMinor"], 0);

  // Integer fields accept only JSON integers: 1000.0 and 1e0 are whole in value but are
  // floating-point numbers, and "1000" is text. The job already has an invoice by now, which does
  // not matter, since decoding fails before the job is looked at.
  for (const Json& request :
       {with(invoice_request(job), "roundOffMinor", nullptr), with(invoice_request(job), "subtotalMinor", 1000.0),
        with(invoice_request(job), "subtotalMinor", "1000"), with(invoice_request(job), "jobId", 1e0),
        without(invoice_request(job), "paymentStatus")}) {
    SCOPED_TRACE(request.dump());
    EXPECT_TRUE(create_invoice_error(request).starts_with("invalid args `request` for command `create_invoice`"));
  }

  // In array form the fields go by position: job, document type, description, subtotal, discount,
  // round-off, rate, payment status. Here 1000 at 1800 gives a tax of 180 and a total of 1180.
  const Json as_array = create_invoice(Json::array({take_in_job(), "proforma", "Repair", 1000, 0, 0, 1800, "paid"}));
  EXPECT_EQ(as_array["documentType"], "proforma");
  EXPECT_EQ(as_array["totalMinor"], 1180);
  EXPECT_EQ(as_array["paymentStatus"], "paid");
}

TEST_F(InvoiceCreateTest, NumbersComeFromThePrefixAndTheCounter) {
  EXPECT_EQ(create_invoice(invoice_request(take_in_job()))["invoiceNumber"], "INV-00001");
  EXPECT_EQ(create_invoice(invoice_request(take_in_job()))["invoiceNumber"], "INV-00002");
  EXPECT_EQ(setting("invoice_next_number"), "3");

  // An empty prefix still leaves the hyphen. The counter is read from its leading digits, so "12x"
  // counts as 12 and is written back as 13, without the stray letter. No number here may repeat
  // INV-00001 or INV-00002, which are stored above.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {" INV ", "7", "INV-00007", "8"},
      {"BILL", "123456", "BILL-123456", "123457"},
      {"", "5", "-00005", "6"},
      {"INV", "12x", "INV-00012", "13"},
  };
  for (const auto& [prefix, next, number, following] : cases) {
    SCOPED_TRACE(number);
    set_setting("invoice_prefix", prefix);
    set_setting("invoice_next_number", next);
    EXPECT_EQ(create_invoice(invoice_request(take_in_job()))["invoiceNumber"], number);
    EXPECT_EQ(setting("invoice_next_number"), following);
  }
}

TEST_F(InvoiceCreateTest, AFailureInsideTheTransactionLeavesNoInvoiceAndTheCounterUnchanged) {
  // Only one unit is bought, so the rows below that sell two must fail the stock check. The
  // invoice on the next line takes INV-00001 and moves the counter to 2, which is why "2" is the
  // harmless counter value in the cases and "1" the one that collides.
  const std::int64_t purchase = purchase_id({{"quantity", 1}});
  const std::int64_t first = create_invoice(invoice_request(take_in_job()))["id"].get<std::int64_t>();
  const std::int64_t deleted_job = take_in_job("9000000002");
  ok("recycle_job", {{"jobId", deleted_job}});

  // Each case fails at a different step of the creation: stock, counter, unique number or job
  // lookup. Unlike estimates, invoices need a counter of at least 1, so "abc", which reads as 0,
  // is refused. At the top of the 64-bit range there is no next counter value, and the refusal
  // uses the amount message.
  struct Case {
    std::string name;
    std::string next_number;
    Json request;
    std::string message;
  };
  const Case cases[] = {
      {"stock", "2",
       invoice_request(take_in_job(),
                       {{"description", Json::array({sale_row(purchase, 2)}).dump()}, {"subtotalMinor", 85}}),
       "Invalid request: Sale quantity exceeds available stock"},
      // Stored trimmed of the non-breaking spaces, this text takes stock: it is checked as it will be stored.
      {"stock behind Unicode blanks", "2",
       invoice_request(
           take_in_job(),
           {{"description", "\u00a0" + Json::array({sale_row(purchase, 2)}).dump() + "\u00a0"}, {"subtotalMinor", 85}}),
       "Invalid request: Sale quantity exceeds available stock"},
      {"counter below 1", "0", invoice_request(take_in_job()),
       "Invalid request: Invoice next number must be at least 1"},
      {"counter not a number", "abc", invoice_request(take_in_job()),
       "Invalid request: Invoice next number must be at least 1"},
      {"counter at the top", std::to_string(kMax), invoice_request(take_in_job()),
       "Invalid request: Invalid invoice amount, discount, round off, or tax rate"},
      {"number used", "1", invoice_request(take_in_job()),
       "Database error: UNIQUE constraint failed: invoices.invoice_number"},
      {"recycled job", "2", invoice_request(deleted_job), "Invalid request: Job not found"},
      {"no such job", "2", invoice_request(4242), "Invalid request: Job not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew on each pass, then read back after the failure: the counter must still hold this
    // very text, which shows that a refused creation leaves it alone even when it is not a number.
    set_setting("invoice_next_number", c.next_number);
    EXPECT_EQ(create_invoice_error(c.request), c.message);
    EXPECT_EQ(count("invoices"), 1);
    EXPECT_EQ(count("invoice_items"), 1);
    EXPECT_EQ(setting("invoice_next_number"), c.next_number);
  }
  EXPECT_EQ(scalar("SELECT id FROM invoices"), first);
}

TEST_F(InvoiceCreateTest, AJobThatHasAnInvoiceGetsItBackUnchanged) {
  const std::int64_t purchase = purchase_id({{"quantity", 2}, {"serialNumber", "A\nB"}});
  const std::int64_t job = take_in_job();
  const std::string rows = Json::array({sale_row(purchase, 1, "A")}).dump();
  const Json first = create_invoice(invoice_request(job, {{"description", rows}, {"subtotalMinor", 85}}));

  // Type, subtotal and payment status all differ from the first request, yet the reply must equal
  // the first invoice: creation never acts as an update, and the counter stays at 2 because no
  // number is used.
  const Json again = create_invoice(
      invoice_request(job, {{"documentType", "proforma"}, {"subtotalMinor", 900}, {"paymentStatus", "paid"}}));
  EXPECT_EQ(again, first);
  EXPECT_EQ(setting("invoice_next_number"), "2");
  EXPECT_EQ(count("invoices"), 1);

  // The request is still checked first, and the invoice's own rows count as sold.
  EXPECT_EQ(create_invoice_error(invoice_request(job, {{"paymentStatus", "later"}})),
            "Invalid request: Invalid payment status");
  // Serial A was sold by this job's own invoice. The stock check comes before the existing invoice
  // is returned, so sending the same sale rows again is refused instead of giving the invoice
  // back.
  EXPECT_EQ(create_invoice_error(invoice_request(job, {{"description", rows}, {"subtotalMinor", 85}})),
            "Invalid request: Serial number is unavailable or selected more than once");
}

TEST_F(InvoiceCreateTest, ASaleRowInvoiceTakesItsUnitsFromStock) {
  const std::int64_t purchase = purchase_id({{"quantity", 3}, {"serialNumber", "A\nB\nC"}});
  // The lower-case "b" must match the purchased serial "B", and blanks around the list must not
  // stop it from being read as sale rows. One of three units goes, leaving 2 and the serials A and
  // C.
  const Json row = sale_row(purchase, 1, "b");
  create_invoice(invoice_request(take_in_job(),
                                 {{"description", "  " + Json::array({row}).dump() + "\n"}, {"subtotalMinor", 85}}));
  const Json stock = stock_of(purchase);
  EXPECT_EQ(stock["availableQuantity"], 2.0);
  EXPECT_EQ(stock["availableSerialNumbers"], Json::array({"A", "C"}));
  EXPECT_EQ(create_invoice_error(
                invoice_request(take_in_job(), {{"description", Json::array({row}).dump()}, {"subtotalMinor", 85}})),
            "Invalid request: Serial number is unavailable or selected more than once");
}

TEST_F(InvoiceCreateTest, ASaleRowInvoiceIsTaxedAtTheSumOfItsRowsGst) {
  // Each row is its total followed by the GST within it. The initializer_list members only point
  // at their elements, which live as long as this array because the cases are initialized in
  // place; copying cases into a container that outlives it, or giving Case a constructor, would
  // leave them dangling.
  struct Case {
    const char* name;
    bool gst;
    std::initializer_list<Line> rows;
    Json changes;  // the page's blended rate, a round-off, another type
    const char* stored_type;
    std::int64_t tax, total, stored_rate;
  };
  // The tax is the sum of the rows' GST, whatever the blended rate would give. With round-off -40,
  // the taxable values are 84661 + 10000 = 94661 and the GST is 15239 + 500 = 15739, so the total
  // is 94661 + 15739 - 40 = 110360; the rate 1663 would have made the tax 15742.
  const Case cases[] = {
      // The blended rate 1200 would give 18573 and a total one paisa above the screen's.
      {"one row at 12 %", true, {{173343, 18572}}, {{"taxRateBasisPoints", 1200}}, "tax_invoice", 18572, 173343, 1200},
      // The blended rate 2448 would give 1474894068, ₹2,118.64 short of the rows.
      {"two crore rows at 18 % and 28 %",
       true,
       {{2500000000, 381355932}, {5000000000, 1093750000}},
       {{"taxRateBasisPoints", 2448}},
       "tax_invoice",
       1475105932,
       7500000000,
       2448},
      {"rows at 18 % and 5 % with a round-off",
       true,
       {{99900, 15239}, {10500, 500}},
       {{"taxRateBasisPoints", 1663}, {"roundOffMinor", -40}},
       "tax_invoice",
       15739,
       110360,
       1663},
      // No default rate: rows without GST are a sale without GST.
      {"all rows at 0 % under GST",
       true,
       {{10050, 0}, {1, 0}},
       {{"taxRateBasisPoints", 0}},
       "tax_invoice",
       0,
       10051,
       0},
      {"GST off wins over rows that carry GST",
       false,
       {{11800, 1800}},
       {{"taxRateBasisPoints", 1800}},
       "invoice",
       0,
       10000,
       0},
      {"a proforma without GST keeps its rows' tax",
       false,
       {{11800, 1800}},
       {{"documentType", "proforma"}, {"taxRateBasisPoints", 1800}},
       "proforma",
       1800,
       11800,
       1800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_setting("gst_enabled", c.gst ? "true" : "false");
    // The request's subtotal is the sum of row totals less their GST, so {11800, 1800} sends
    // 10000. With GST off that is also the whole invoice total, since the rows' 1800 is dropped.
    const Json invoice = create_invoice(sale_request(take_in_job(), c.rows, c.changes));
    EXPECT_EQ(invoice["documentType"], c.stored_type);
    EXPECT_EQ(invoice["taxMinor"], c.tax);
    EXPECT_EQ(invoice["totalMinor"], c.total);
    // The rate is stored as sent, for display and the tax mode, although the tax was not worked
    // out from it. Only GST being off forces it to 0.
    EXPECT_EQ(invoice["taxRateBasisPoints"], c.stored_rate);
    const std::string id = invoice["id"].dump();
    // The whole list is kept as one item row, so its line total is the invoice total and not that
    // of a single sale row.
    EXPECT_EQ(scalar("SELECT line_total_minor FROM invoice_items WHERE invoice_id = " + id), c.total);
    EXPECT_EQ(scalar("SELECT tax_mode FROM invoices WHERE id = " + id), c.stored_rate > 0 ? "gst" : "non_gst");
  }
}

TEST_F(InvoiceCreateTest, OnlyAListOfWholeRowsIsTaxedByItsRows) {
  enable_gst();
  // Not sale-row lists: a row without its GST or its total, an element that is no object, no element.
  // Taxed at the rate (the default one for 0) and kept as the text it is, as free text is.
  const std::string by_rate[] = {
      R"([{"item":"Phone","totalMinor":1180}])",
      R"([{"item":"Phone","gstMinor":180}])",
      R"([{"item":"Phone","gstMinor":180,"totalMinor":1180},{"item":"Cover"}])",
      R"([{"item":"Phone","gstMinor":180,"totalMinor":1180},"note"])",
      R"([{"item":"Phone","gstMinor":180,"totalMinor":1180},[]])",
      "[]",
  };
  for (const std::string& description : by_rate) {
    SCOPED_TRACE(description);
    const Json invoice = create_invoice(invoice_request(
        take_in_job(), {{"documentType", "tax_invoice"}, {"description", description}, {"subtotalMinor", 1000}}));
    EXPECT_EQ(invoice["description"], description);
    EXPECT_EQ(invoice["taxMinor"], 180);
    EXPECT_EQ(invoice["totalMinor"], 1180);
  }
  // Sale-row lists whose figures do not hold together are refused, nothing stored.
  const Json refused[] = {
      sale_request(0, {{1180, 1181}}),                                  // GST above the row's total
      sale_request(0, {{1180, -1}}),                                    // negative GST
      sale_request(0, {{1180, 180}}, {{"subtotalMinor", 999}}),         // taxable values add up to 1000
      sale_request(0, {{1180, 180}}, {{"discountMinor", 10}}),          // a discount beside the rows
      sale_request(0, {{1180, 180}}, {{"roundOffMinor", 101}}),         // the round-off limit still holds
      sale_request(0, {{kMax, 0}, {1, 0}}, {{"subtotalMinor", kMax}}),  // the sum leaves the 64-bit range
  };
  const Json counter = setting("invoice_next_number");
  // Taken by value, since the job id is written into the request before it is sent.
  for (Json request : refused) {
    SCOPED_TRACE(request.dump());
    request["jobId"] = take_in_job();
    EXPECT_EQ(create_invoice_error(request), kAmountRefusal);
  }
  // Only the six lists taxed by rate were stored.
  EXPECT_EQ(count("invoices"), 6);
  EXPECT_EQ(setting("invoice_next_number"), counter);
}

// A sale row whose GST or total is given as anything but a whole number of paise (a fraction the page would
// read as it stands, a text or null that the sheets would read as a figure while this back end took the list
// for free text), or whose recorded rate is no whole number of basis points from 0 to 100 %, is refused with
// the row and the figure named, by creation and by update alike, and nothing is stored or replaced. A rate in
// form is stored as sent, whatever it makes of the row's GST: readers judge it against the row's own figures.
TEST_F(InvoiceCreateTest, SaleRowsWithAFigureOutOfFormAreRefused) {
  enable_gst();
  const auto figures = [](int row) {
    return "Invalid request: Sale row " + std::to_string(row) +
           ": gstMinor and totalMinor must be whole numbers of paise";
  };
  const auto rate = [](int row) {
    return "Invalid request: Sale row " + std::to_string(row) +
           ": gstRateBasisPoints must be a whole number of basis points from 0 to 10000";
  };
  // Rows are built as raw text because a Json object could not carry what is tested: a repeated
  // key, or spellings such as 18e2, 11800.0 and -0, which building and dumping a value would
  // change or lose.
  const auto row = [](const std::string& keys) {
    return R"({"item":"Phone","hsn":"8517","qty":1,"priceMinor":11800,"discountMinor":0,"rateMinor":10000,)" + keys +
           "}";
  };
  // A first row that adds nothing to the subtotal, so that the refusal is the second row's.
  const std::string whole = row(R"("gstMinor":0,"totalMinor":0)") + ",";
  // The form of a figure counts, not its value: 18e2 equals 1800 but is refused, as is 1e-400,
  // which is next to 0. Rows are numbered from 1. A row that merely lacks its total is passed
  // over, so the case with three rows names the third. A bad figure is also refused when a
  // non-object element would otherwise make the list free text, as with "note".
  const struct {
    std::string rows;
    std::string message;
  } refused[] = {
      {row(R"("gstMinor":1.5,"totalMinor":11800)"), figures(1)},
      {row(R"("gstMinor":1800,"totalMinor":11800.5)"), figures(1)},
      {row(R"("gstMinor":1800,"totalMinor":11800.0)"), figures(1)},
      {row(R"("gstMinor":18e2,"totalMinor":11800)"), figures(1)},
      {row(R"("gstMinor":1800,"totalMinor":99999999999999999999)"), figures(1)},
      {whole + row(R"("gstMinor":1800,"totalMinor":11800,"gstMinor":0.5)"), figures(2)},
      // A figure of another type than a number, for either key, on the first row or the second.
      {row(R"("gstMinor":"1800","totalMinor":11800)"), figures(1)},
      {row(R"("gstMinor":null,"totalMinor":11800)"), figures(1)},
      {row(R"("gstMinor":true,"totalMinor":11800)"), figures(1)},
      {row(R"("gstMinor":{"paise":1800},"totalMinor":11800)"), figures(1)},
      {row(R"("gstMinor":[1800],"totalMinor":11800)"), figures(1)},
      {row(R"("gstMinor":1800,"totalMinor":"11800")"), figures(1)},
      {row(R"("gstMinor":1800,"totalMinor":null)"), figures(1)},
      {row(R"("gstMinor":1800,"totalMinor":false)"), figures(1)},
      {row(R"("gstMinor":1800,"totalMinor":{})"), figures(1)},
      {row(R"("gstMinor":1800,"totalMinor":[11800])"), figures(1)},
      {whole + row(R"("gstMinor":"1800","totalMinor":"11800")"), figures(2)},
      {whole + row(R"("gstMinor":1800,"totalMinor":null)") + R"(,"note")", figures(2)},
      {whole + row(R"("gstMinor":1800)") + "," + row(R"("gstMinor":1800,"totalMinor":"11800")"), figures(3)},
      {row(R"("gstMinor":1800,"totalMinor":11800,"gstRateBasisPoints":1800.5)"), rate(1)},
      {row(R"("gstMinor":1800,"totalMinor":11800,"gstRateBasisPoints":"18")"), rate(1)},
      {row(R"("gstMinor":1800,"totalMinor":11800,"gstRateBasisPoints":-1800)"), rate(1)},
      {row(R"("gstMinor":1800,"totalMinor":11800,"gstRateBasisPoints":2800000)"), rate(1)},
      {row(R"("gstMinor":1800,"totalMinor":11800,"gstRateBasisPoints":1e-400)"), rate(1)},
      {row(R"("gstMinor":1800,"totalMinor":11800,"gstRateBasisPoints":null)"), rate(1)},
      {whole + row(R"("gstMinor":1800,"totalMinor":11800,"gstRateBasisPoints":10001)"), rate(2)},
  };
  const std::int64_t job = take_in_job();
  // This valid invoice is the target of the refused updates below and must come out of them
  // unchanged.
  const Json stored = create_invoice(sale_request(job, {{11800, 1800}}));
  const Json counter = setting("invoice_next_number");
  for (const auto& c : refused) {
    const std::string description = "[" + c.rows + "]";
    SCOPED_TRACE(description);
    // Only the description is replaced; subtotal and rate still fit a row of 11800 with 1800 GST,
    // so the refusal can come only from the form of the figures.
    const Json request = sale_request(take_in_job(), {{11800, 1800}}, {{"description", description}});
    EXPECT_EQ(create_invoice_error(request), c.message);
    // The update goes to the first invoice, so the request has to name that invoice's job and not
    // the new one just taken in.
    EXPECT_EQ(update_invoice_error(stored["id"], with(request, "jobId", job)), c.message);
  }
  EXPECT_EQ(count("invoices"), 1);
  EXPECT_EQ(setting("invoice_next_number"), counter);
  EXPECT_EQ(ok("get_job_invoice", {{"jobId", job}}), stored);

  // Only 1800 agrees with a GST of 1800 on 10000, yet the others are accepted too, both ends of
  // the range included. The tax stays 1800 because it is taken from the row's GST, and "-0" must
  // come back in that spelling.
  for (const char* recorded : {"10000", "700", "2800", "-0", "0", "1800"}) {
    SCOPED_TRACE(recorded);
    const std::string description =
        "[" + row(std::string(R"("gstMinor":1800,"totalMinor":11800,"gstRateBasisPoints":)") + recorded) + "]";
    const Json invoice = create_invoice(sale_request(take_in_job(), {{11800, 1800}}, {{"description", description}}));
    EXPECT_EQ(invoice["description"], description);
    EXPECT_EQ(invoice["taxMinor"], 1800);
    EXPECT_EQ(invoice["totalMinor"], 11800);
  }
}

TEST_F(InvoiceCreateTest, TheReplyNamesTheCustomerAsTheInvoiceWasIssuedTo) {
  ok("create_customer",
     {{"request",
       {{"name", "Asha Rao"}, {"phone", "9876543210"}, {"gstin", "29ABCDE1234F1Z5"}, {"placeOfSupply", "Karnataka"}}}});
  // The job has to belong to the customer saved above, or the GSTIN and place of supply expected
  // below would not be found.
  const std::int64_t job = take_in_job();
  const Json invoice = create_invoice(invoice_request(job, {{"description", "  Screen replacement \n"}}));
  const std::vector<std::string> keys = {"id",
                                         "invoiceNumber",
                                         "jobId",
                                         "jobNumber",
                                         "documentType",
                                         "customerName",
                                         "phone",
                                         "address",
                                         "customerGstin",
                                         "placeOfSupply",
                                         "description",
                                         "subtotalMinor",
                                         "discountMinor",
                                         "roundOffMinor",
                                         "taxMinor",
                                         "totalMinor",
                                         "taxRateBasisPoints",
                                         "paymentStatus",
                                         "issuedAt"};
  std::vector<std::string> actual;
  // The keys are compared in reply order, so moving a field fails this test as much as dropping
  // one.
  for (const auto& [key, value] : invoice.items()) actual.push_back(key);
  EXPECT_EQ(actual, keys);
  EXPECT_EQ(invoice["jobId"], job);
  EXPECT_EQ(invoice["jobNumber"], "JOB-00001");
  EXPECT_EQ(invoice["description"], "Screen replacement");
  EXPECT_EQ(invoice["customerGstin"], "29ABCDE1234F1Z5");
  EXPECT_EQ(invoice["placeOfSupply"], "Karnataka");
  EXPECT_EQ(invoice["address"], nullptr);
  EXPECT_TRUE(invoice["issuedAt"].get<std::string>().size() == 19);

  // Later edits of the customer change nothing the invoice was issued with: name, address, GSTIN and place
  // of supply stay, through an update of the invoice too. The phone, which a share is sent to, follows.
  ok("create_customer", {{"request",
                          {{"name", "Asha R."},
                           {"phone", "9876543210"},
                           {"address", "MG Road"},
                           {"gstin", "33AAAAA0000A1Z5"},
                           {"placeOfSupply", "Tamil Nadu"}}}});
  // The customer was just saved again under the same phone, which changes the existing record and
  // adds no second one. Updating the invoice afterwards shows that an edit does not refresh the
  // details it was issued with.
  update_invoice(invoice["id"].get<std::int64_t>(), invoice_request(job, {{"paymentStatus", "paid"}}));
  // There is no WHERE because this test has a single customer. Only the phone is read live, so it
  // alone must change in both replies.
  exec("UPDATE customers SET phone = '9876500000'");
  for (const Json& later : {ok("get_job_invoice", {{"jobId", job}}), ok("list_invoices")[0]}) {
    EXPECT_EQ(later["customerName"], "Asha Rao");
    EXPECT_EQ(later["address"], nullptr);
    EXPECT_EQ(later["placeOfSupply"], "Karnataka");
    EXPECT_EQ(later["customerGstin"], "29ABCDE1234F1Z5");
    EXPECT_EQ(later["phone"], "9876500000");
  }

  // An invoice stored without its customer (as one made before invoices kept theirs) takes the customer's
  // record as it is at the next opening.
  exec("UPDATE invoices SET customer_name = NULL, customer_address = 'Old Street', customer_place_of_supply = NULL");
  const Json older = ok("get_job_invoice", {{"jobId", job}});
  EXPECT_EQ(older["customerName"], "Asha R.");
  EXPECT_EQ(older["address"], "MG Road");
  EXPECT_EQ(older["placeOfSupply"], "Tamil Nadu");
  EXPECT_EQ(older["customerGstin"], "29ABCDE1234F1Z5");

  // An invoice with no item row must still open: the description falls back to a fixed text and
  // the rate to 0, as both are read from that row.
  exec("DELETE FROM invoice_items");
  const Json bare = ok("get_job_invoice", {{"jobId", job}});
  EXPECT_EQ(bare["description"], "Service / repair charge");
  EXPECT_EQ(bare["taxRateBasisPoints"], 0);
}

}  // namespace
}  // namespace orvo::testing
