// Purchases: the GST split, the checks of a save, serial numbers and the update under sold stock.

#include <gmock/gmock.h>

#include "stock/support.hpp"

namespace orvo::testing {
namespace {

// Sends purchases through create_purchase and update_purchase and compares the stored result, or
// the refusal, with what is expected. Requests come from purchase_request with a few fields
// changed, so what a test leaves out keeps a valid default. GST billing is read from the settings
// at the time of each save, which is why tests that need GST checks or a split turn it on first.
// The update tests then add invoices whose descriptions hold sale rows pointing at a purchase, and
// check how far that purchase may still change.
constexpr std::int64_t kMaxMinor = 9223372036854775807;

class PurchaseTest : public StockTest {
 protected:
  std::string refusal(Json changes) {
    return error("create_purchase", {{"request", purchase_request(std::move(changes))}});
  }
  // Counts the rows directly in the table, which has to exist even when every request before was
  // refused.
  std::int64_t purchase_count() {
    ensure_database();
    return scalar("SELECT count(*) FROM purchases").get<std::int64_t>();
  }
};

TEST_F(PurchaseTest, SplitsTheGstInclusiveTotal) {
  enable_gst();
  struct Case {
    std::string type;
    std::int64_t rate, total, taxable, cgst, sgst, igst;
  };
  // The taxable value is total × 10000 / (10000 + rate), rounded to the nearest unit, and the tax
  // is whatever remains, so the parts add up to the total. For 100 at 1800 that is 84.7, stored as
  // 85, leaving 15: CGST takes 8 and SGST 7, or IGST takes all 15 for an inter purchase. Very
  // small totals can leave no tax at all, as 1 at 2800 does.
  const Case cases[] = {
      {"intra", 1800, 100, 85, 8, 7, 0},  // the odd paisa goes to CGST
      {"intra", 1800, 11800, 10000, 900, 900, 0},
      {"intra", 1200, 12345, 11022, 662, 661, 0},
      {"intra", 500, 105, 100, 3, 2, 0},
      {"intra", 0, 5000, 5000, 0, 0, 0},
      {"intra", 2800, 1, 1, 0, 0, 0},
      {"inter", 1800, 100, 85, 0, 0, 15},
      {"inter", 2800, 12800, 10000, 0, 0, 2800},
      {"inter", 500, 1, 1, 0, 0, 0},
      // total × 10000 is far beyond 64 bits here; the split must neither wrap nor be refused.
      {"intra", 2800, kMaxMinor, 7205759403792793599, 1008806316530991104, 1008806316530991104, 0},
      {"inter", 1800, kMaxMinor, 7816416980385403226, 0, 0, 1406955056469372581},
  };
  for (const auto& c : cases) {
    const Json stored = create_purchase({{"gstType", c.type}, {"gstRateBasisPoints", c.rate}, {"totalMinor", c.total}});
    SCOPED_TRACE(c.type + " " + std::to_string(c.rate) + " " + std::to_string(c.total));
    EXPECT_EQ(stored["taxableMinor"], c.taxable);
    EXPECT_EQ(stored["cgstMinor"], c.cgst);
    EXPECT_EQ(stored["sgstMinor"], c.sgst);
    EXPECT_EQ(stored["igstMinor"], c.igst);
    EXPECT_EQ(stored["totalMinor"], c.total);
    EXPECT_EQ(stored["gstType"], c.type);
    EXPECT_EQ(stored["gstRateBasisPoints"], c.rate);
  }
}

TEST_F(PurchaseTest, GstBillingOffStoresNoGstinHsnOrTax) {
  // A GSTIN alone would switch GST on; an explicit flag that is not a true text keeps it off.
  set_setting("business_gstin", "29ABCDE1234F1Z5");
  set_setting("gst_enabled", "on");
  const Json stored = create_purchase({{"gstType", "inter"}, {"gstRateBasisPoints", 1800}, {"totalMinor", 11800}});
  EXPECT_EQ(stored["vendorGstin"], "");
  EXPECT_EQ(stored["hsnCode"], "");
  EXPECT_EQ(stored["gstRateBasisPoints"], 0);
  // The type falls back to intra although the request said inter.
  EXPECT_EQ(stored["gstType"], "intra");
  // The whole total counts as taxable; with GST on, the same request would be split into 10000 and
  // 1800 of IGST.
  EXPECT_EQ(stored["taxableMinor"], 11800);
  EXPECT_EQ(stored["cgstMinor"], 0);
  EXPECT_EQ(stored["sgstMinor"], 0);
  EXPECT_EQ(stored["igstMinor"], 0);
  // Nothing of the GST fields is judged in this mode.
  EXPECT_EQ(create_purchase({{"vendorGstin", "bad"},
                             {"hsnCode", "x"},
                             {"gstType", "Local"},
                             {"gstRateBasisPoints", 1234}})["gstRateBasisPoints"],
            0);
}

TEST_F(PurchaseTest, GstModeFollowsTheSettings) {
  struct Case {
    std::string gst_enabled, business_gstin;
    bool on;
  };
  // A flag that is not empty decides alone: TRUE, yes and 1 switch GST on, anything else here
  // switches it off even beside a GSTIN. The flag is not trimmed, so " true" counts as off. Only
  // an empty flag leaves the choice to the GSTIN, and one made of blanks counts as none.
  const Case cases[] = {
      {"TRUE", "", true},
      {"yes", "", true},
      {"1", "", true},
      {" true", "29ABCDE1234F1Z5", false},
      {"on", "29ABCDE1234F1Z5", false},
      {"", "29ABCDE1234F1Z5", true},
      {"", "   ", false},
  };
  for (const auto& c : cases) {
    set_setting("gst_enabled", c.gst_enabled);
    set_setting("business_gstin", c.business_gstin);
    SCOPED_TRACE("gst_enabled '" + c.gst_enabled + "', GSTIN '" + c.business_gstin + "'");
    // The default request asks for rate 1800, which is stored as 0 when GST is off, so the rate
    // alone reveals the mode.
    EXPECT_EQ(create_purchase()["gstRateBasisPoints"], c.on ? 1800 : 0);
  }
}

TEST_F(PurchaseTest, RefusesEachInvalidRequestAndStoresNothing) {
  // With GST off the GSTIN, HSN code, type and rate would not be judged, and those cases would be
  // accepted.
  enable_gst();
  const std::string amount = "Invalid request: Enter a valid quantity, GST type, GST rate, and GST-inclusive amount";
  const std::string serials = "Invalid request: Serial numbers must be unique and cannot exceed purchased quantity";
  const std::string gstin = "Invalid request: Vendor GSTIN must contain exactly 15 capital letters and numbers";
  const std::string hsn = "Invalid request: HSN code must contain numbers only";
  const std::string mrp = "Invalid request: Sales Price cannot exceed MRP";
  // A GSTIN of blanks is reported as missing, but one with a blank before it fails the format
  // check, so it is not trimmed before being judged. The list A1, A2, A3 is refused for exceeding
  // quantity 2; the two serial cases after it fit the quantity and fail as duplicates.
  const std::pair<Json, std::string> cases[] = {
      {{{"vendorName", " \t"}}, "Invalid request: Vendor name is required"},
      {{{"purchaseInvoiceNumber", ""}}, "Invalid request: Purchase invoice number is required"},
      {{{"itemDescription", "\u3000"}}, "Invalid request: Item description is required"},
      {{{"purchaseDate", " "}}, "Invalid request: Purchase date is required"},
      {{{"vendorGstin", " "}}, "Invalid request: Vendor GSTIN is required"},
      {{{"hsnCode", ""}}, "Invalid request: Item HSN code is required"},
      {{{"vendorGstin", "29abcde1234f1z5"}}, gstin},
      {{{"vendorGstin", " 29ABCDE1234F1Z5"}}, gstin},
      {{{"vendorGstin", "29ABCDE1234F1Z"}}, gstin},
      {{{"hsnCode", "85 17"}}, hsn},
      {{{"hsnCode", "85A7"}}, hsn},
      {{{"quantity", 0}}, amount},
      {{{"quantity", -1.5}}, amount},
      {{{"totalMinor", 0}}, amount},
      {{{"gstType", "Intra"}}, amount},
      {{{"gstRateBasisPoints", 1500}}, amount},
      {{{"quantity", 2}, {"serialNumber", "A1\nA2\nA3"}}, serials},
      {{{"quantity", 2}, {"serialNumber", "ab1\nAB1"}}, serials},
      {{{"quantity", 2}, {"serialNumber", "\u00c9X1\n\u00e9x1"}}, serials},  // Unicode case folding
      {{{"saleRateMinor", 50000}, {"mrpMinor", 40000}}, mrp},
      {{{"saleRateMinor", -1}}, mrp},
      {{{"mrpMinor", -1}}, mrp},
      // The first failing check in order is the one reported.
      {{{"vendorName", ""}, {"vendorGstin", "bad"}}, "Invalid request: Vendor name is required"},
      {{{"vendorGstin", "bad"}, {"quantity", 0}}, gstin},
  };
  for (const auto& [changes, expected] : cases) {
    SCOPED_TRACE(dump_json(changes));
    EXPECT_EQ(refusal(changes), expected);
  }
  EXPECT_EQ(purchase_count(), 0);
}

TEST_F(PurchaseTest, RefusesMalformedRequestsBeforeSaving) {
  auto request = purchase_request();
  // The helper can only set fields, so a missing one has to be erased from the finished request.
  request.erase("totalMinor");
  EXPECT_THAT(error("create_purchase", {{"request", request}}), ::testing::HasSubstr("missing field `totalMinor`"));
  // A whole amount written as a floating point number is still refused, and a quantity given as
  // text is not converted.
  EXPECT_THAT(refusal({{"totalMinor", 100.0}}), ::testing::HasSubstr("invalid type: floating point `100.0`"));
  EXPECT_THAT(refusal({{"quantity", "1"}}), ::testing::HasSubstr("invalid type: string \"1\""));
  EXPECT_EQ(purchase_count(), 0);
}

TEST_F(PurchaseTest, AcceptsTheArrayFormOfTheRequest) {
  // The values are taken by position, in an order that differs from the reply: the total comes
  // straight after the rate and the sale rate after it. The last four are optional, and null is
  // accepted for them. The empty GSTIN and HSN code pass because GST is off.
  const Json stored =
      ok("create_purchase", {{"request", Json::array({"Acme", "", "V-9", "Cable", "", "", "2024-05-01", 2.5, "intra", 0,
                                                      1000, 120, nullptr, nullptr, nullptr, nullptr})}});
  EXPECT_EQ(stored["itemDescription"], "Cable");
  EXPECT_EQ(stored["quantity"], 2.5);
  EXPECT_EQ(stored["saleRateMinor"], 120);
  EXPECT_EQ(stored["mrpMinor"], 0);
  EXPECT_EQ(stored["notes"], nullptr);
}

TEST_F(PurchaseTest, StoresTextsTrimmedAndTheSerialListNormalised) {
  const Json stored = create_purchase({{"vendorName", "  Acme  "},
                                       {"purchaseInvoiceNumber", " V-7 "},
                                       {"itemDescription", " Phone X "},
                                       {"purchaseDate", " 2024-04-01 "},
                                       {"quantity", 2.5},
                                       {"serialNumber", "  A1 \r\nN/A\n\n n/a \nB2\n"},
                                       {"freightMinor", -100},
                                       {"roundOffMinor", -49},
                                       {"saleRateMinor", 50000},
                                       {"mrpMinor", 0},
                                       {"notes", ""}});
  EXPECT_EQ(stored["vendorName"], "Acme");
  EXPECT_EQ(stored["purchaseInvoiceNumber"], "V-7");
  EXPECT_EQ(stored["itemDescription"], "Phone X");
  EXPECT_EQ(stored["purchaseDate"], " 2024-04-01 ");  // the one text stored exactly as sent
  EXPECT_EQ(stored["quantity"], 2.5);
  // The text is split at line breaks, each piece is trimmed, and blank pieces and N/A in either
  // letter case are dropped. Six lines shrink to two serial numbers, which fit the quantity of
  // 2.5.
  EXPECT_EQ(stored["serialNumber"], "A1\nB2");
  // Freight and round off may be negative, unlike the sale rate and the MRP.
  EXPECT_EQ(stored["freightMinor"], -100);
  EXPECT_EQ(stored["roundOffMinor"], -49);
  // An MRP of 0 sets no limit, so a sale rate of 50000 passes.
  EXPECT_EQ(stored["saleRateMinor"], 50000);
  // Empty notes stay an empty text, distinct from the null stored when notes are left out.
  EXPECT_EQ(stored["notes"], "");
  EXPECT_EQ(create_purchase({{"serialNumber", "N/A"}})["serialNumber"], "");
  EXPECT_EQ(create_purchase()["notes"], nullptr);
}

TEST_F(PurchaseTest, RepliesWithEveryFieldInOrder) {
  const Json stored = create_purchase({{"notes", "first batch"}});
  std::vector<std::string> keys;
  for (auto it = stored.begin(); it != stored.end(); ++it) keys.push_back(it.key());
  EXPECT_THAT(keys, ::testing::ElementsAre("id", "vendorName", "vendorGstin", "purchaseInvoiceNumber",
                                           "itemDescription", "hsnCode", "serialNumber", "purchaseDate", "quantity",
                                           "gstType", "gstRateBasisPoints", "taxableMinor", "cgstMinor", "sgstMinor",
                                           "igstMinor", "totalMinor", "saleRateMinor", "mrpMinor", "freightMinor",
                                           "roundOffMinor", "notes"));
  // The quantity is a floating point number in the reply even when it is whole.
  EXPECT_TRUE(stored["quantity"].is_number_float());
  EXPECT_EQ(ok("list_purchases"), Json::array({stored}));
}

TEST_F(PurchaseTest, SerialNumbersAreUniqueWithinOneProductWhateverTheCase) {
  create_purchase({{"itemDescription", "Phone"}, {"quantity", 2}, {"serialNumber", "AB1\n\u00c9X1"}});
  const std::string clash = "Invalid request: This product serial number already exists in purchases";
  // The product is matched without regard to letter case or outer blanks, and so is the serial
  // number's case, which is why PHONE with ab1 meets Phone with AB1.
  EXPECT_EQ(refusal({{"itemDescription", "PHONE"}, {"serialNumber", "ab1"}}), clash);
  EXPECT_EQ(refusal({{"itemDescription", "  phone "}, {"serialNumber", "\u00e9x1"}}), clash);
  EXPECT_EQ(purchase_count(), 1);
  // Another product may carry the same serial number.
  EXPECT_EQ(create_purchase({{"itemDescription", "Phone case"}, {"serialNumber", "AB1"}})["serialNumber"], "AB1");
}

TEST_F(PurchaseTest, ListsTheLatestPurchaseDateFirstThenTheHigherId) {
  const auto older = purchase_id({{"purchaseDate", "2024-03-31"}});
  const auto first = purchase_id({{"purchaseDate", "2024-04-01"}});
  const auto second = purchase_id({{"purchaseDate", "2024-04-01"}});
  std::vector<std::int64_t> ids;
  for (const auto& purchase : ok("list_purchases")) ids.push_back(purchase["id"].get<std::int64_t>());
  // The two purchases of 2024-04-01 come before the one of 2024-03-31, and between them the higher
  // id leads.
  EXPECT_THAT(ids, ::testing::ElementsAre(second, first, older));
}

// ---- Update under sold stock

class PurchaseUpdateTest : public PurchaseTest {
 protected:
  // An update sends a complete request: fields missing from the changes go back to the defaults of
  // purchase_request, not to the stored values. Tests therefore repeat the quantity, name or
  // serial numbers they mean to keep.
  Json update(std::int64_t id, Json changes) {
    return ok("update_purchase", {{"purchaseId", id}, {"request", purchase_request(std::move(changes))}});
  }
  std::string update_refusal(std::int64_t id, Json changes) {
    return error("update_purchase", {{"purchaseId", id}, {"request", purchase_request(std::move(changes))}});
  }
  // One text answers for the name, the serial numbers and the quantity, so a test must keep the
  // other two valid to show which rule refused.
  const std::string guard =
      "Invalid request: Keep the product name, sold serial numbers, and a quantity at least equal to units already "
      "sold";
};

TEST_F(PurchaseUpdateTest, KeepsAtLeastTheUnitsSold) {
  const auto id = purchase_id({{"quantity", 3}});
  // The units sold are summed over invoices: two of one unit each make 2, so 1.5 is too few.
  add_invoice(Json::array({sale_row(id, 1)}));
  add_invoice(Json::array({sale_row(id, 1)}));
  EXPECT_EQ(update_refusal(id, {{"quantity", 1.5}}), guard);
  // This falls 0.0000005 short of the 2 units sold and is let through, and it is stored as sent,
  // not rounded up.
  EXPECT_EQ(update(id, {{"quantity", 1.9999995}})["quantity"], 1.9999995);  // within the tolerance
  EXPECT_EQ(update(id, {{"quantity", 2}})["quantity"], 2.0);
}

TEST_F(PurchaseUpdateTest, KeepsEverySoldSerialNumber) {
  const auto id = purchase_id({{"quantity", 3}, {"serialNumber", "SN-A\nSN-B\nSN-C"}});
  add_invoice(Json::array({sale_row(id, 1, "SN-A")}));
  // A row without a quantity sells no units but still protects its serial number.
  add_invoice(Json::array({{{"purchaseId", id}, {"serial", "SN-B"}}}));
  // Sold serial numbers are matched ignoring letter case, and the new spelling is what gets
  // stored. SN-C was never sold, so it may go.
  EXPECT_EQ(update(id, {{"quantity", 2}, {"serialNumber", "sn-a\nsn-b"}})["serialNumber"], "sn-a\nsn-b");
  // Quantity 3 covers the units sold, so the refusal comes from the serial numbers alone: SN-B is
  // missing here, SN-A in the next call.
  EXPECT_EQ(update_refusal(id, {{"quantity", 3}, {"serialNumber", "SN-A\nSN-C"}}), guard);
  EXPECT_EQ(update_refusal(id, {{"quantity", 3}, {"serialNumber", "SN-B"}}), guard);
}

TEST_F(PurchaseUpdateTest, KeepsTheProductNameOnceUnitsAreSold) {
  const auto sold = purchase_id({{"itemDescription", "Phone"}, {"quantity", 2}});
  add_invoice(Json::array({sale_row(sold, 1)}));
  // Another letter case with outer blanks is still the same product; it is stored trimmed, in the
  // new case.
  EXPECT_EQ(update(sold, {{"itemDescription", " PHONE "}, {"quantity", 2}})["itemDescription"], "PHONE");
  EXPECT_EQ(update_refusal(sold, {{"itemDescription", "Phone 12"}, {"quantity", 2}}), guard);

  const auto unsold = purchase_id({{"itemDescription", "Charger"}});
  EXPECT_EQ(update(unsold, {{"itemDescription", "Fast charger"}})["itemDescription"], "Fast charger");

  // A row of quantity 0 without serial numbers protects nothing.
  const auto zero = purchase_id({{"itemDescription", "Cable"}});
  add_invoice(Json::array({sale_row(zero, 0)}));
  EXPECT_EQ(update(zero, {{"itemDescription", "USB cable"}})["itemDescription"], "USB cable");
}

TEST_F(PurchaseUpdateTest, CountsOnlySaleRowsBoundByAnIntegerId) {
  const auto id = purchase_id({{"quantity", 2}, {"serialNumber", "SN-1"}});
  // Written as text so that the id keeps its fraction part, for example 1.0 in place of 1.
  const std::string as_fraction = "[{\"purchaseId\":" + std::to_string(id) + ".0,\"qty\":2,\"serial\":\"SN-1\"}]";
  add_invoice_described(as_fraction);
  // The id is right but given as a text, so the row is not tied to the purchase.
  add_invoice(Json::array({{{"purchaseId", std::to_string(id)}, {"qty", 2}, {"serial", "SN-1"}}}));
  add_invoice_described("Screen replacement");
  // A single object that is not inside an array is no list of sale rows.
  add_invoice(Json{{"purchaseId", id}, {"qty", 2}});
  // Renames the product, lowers the quantity and drops SN-1 at once. Had a row of the invoices
  // above been counted, the guard would have refused it.
  EXPECT_EQ(update(id, {{"itemDescription", "Tablet"}, {"quantity", 1}})["itemDescription"], "Tablet");
}

TEST_F(PurchaseUpdateTest, ARefusedUpdateChangesNothing) {
  // Holds SN-9 under the same default product, ready for the clash tested below.
  purchase_id({{"serialNumber", "SN-9"}});
  const auto id = purchase_id({{"quantity", 2}, {"serialNumber", "SN-1"}, {"vendorName", "Acme"}});
  add_invoice(Json::array({sale_row(id, 1, "SN-1")}));
  const Json before = ok("list_purchases");

  EXPECT_EQ(update_refusal(id, {{"quantity", 0.5}, {"vendorName", ""}}), guard);  // the guard comes first
  // Keeps SN-1 and enough units, so it passes the guard and fails only on SN-9 of the other
  // purchase.
  EXPECT_EQ(update_refusal(id, {{"quantity", 2}, {"serialNumber", "SN-1\nSN-9"}, {"vendorName", "Renamed"}}),
            "Invalid request: This product serial number already exists in purchases");
  EXPECT_EQ(update_refusal(id, {{"quantity", 2}, {"serialNumber", "SN-1"}, {"totalMinor", 0}}),
            "Invalid request: Enter a valid quantity, GST type, GST rate, and GST-inclusive amount");
  // An unknown id is reported as a database error, not as an invalid request.
  EXPECT_EQ(error("update_purchase", {{"purchaseId", 999}, {"request", purchase_request()}}),
            "Database error: Query returned no rows");
  // Compares the whole list, so a change such as the vendor name Renamed would show if it had been
  // written before the refusal.
  EXPECT_EQ(ok("list_purchases"), before);
}

TEST_F(PurchaseUpdateTest, AppliesTheChecksOfANewPurchase) {
  enable_gst();
  const auto id = purchase_id({{"quantity", 2}, {"serialNumber", "SN-1\nSN-2"}, {"gstType", "inter"}});
  // Its own serial numbers do not clash with themselves.
  const Json same = update(id, {{"quantity", 2}, {"serialNumber", "SN-2\nSN-1"}, {"gstType", "inter"}});
  // The serial numbers are stored in the order sent, not sorted or kept in their former order.
  EXPECT_EQ(same["serialNumber"], "SN-2\nSN-1");
  EXPECT_EQ(same["igstMinor"], 1800);

  // An update follows the settings in force when it runs: a purchase saved with GST loses its
  // GSTIN, HSN code and tax once billing is off, and its whole total of 11800 becomes taxable.
  set_setting("gst_enabled", "false");
  const Json plain = update(id, {{"quantity", 2}, {"gstType", "inter"}});
  EXPECT_EQ(plain["vendorGstin"], "");
  EXPECT_EQ(plain["hsnCode"], "");
  EXPECT_EQ(plain["gstType"], "intra");
  EXPECT_EQ(plain["gstRateBasisPoints"], 0);
  EXPECT_EQ(plain["taxableMinor"], 11800);
  EXPECT_EQ(plain["igstMinor"], 0);
  EXPECT_EQ(ok("list_purchases").size(), 1u);
}

}  // namespace
}  // namespace orvo::testing
