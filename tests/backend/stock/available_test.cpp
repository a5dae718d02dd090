// Available stock from purchases and the sale rows of invoices, and the check a sale must pass.

#include <gmock/gmock.h>

#include "core/sale_rows.hpp"
#include "data_safety/working_path.hpp"
#include "repositories/stock/stock.hpp"
#include "stock/support.hpp"

namespace orvo::testing {
namespace {

// Tests add purchases and invoices through the fixture, then look at stock from two sides:
// stock_of gives the batch's entry in the stock list, or null when it is not listed, and check
// gives the verdict on a proposed sale. The three texts below are the refusals that several tests
// expect.
class AvailableStockTest : public StockTest {
 protected:
  // The stock check billing runs, on a fresh connection; the error text or "ok".
  std::string check(const Json& rows, std::optional<std::int64_t> ignored_invoice = std::nullopt) {
    // A failed opening is returned as its error text, so the caller's comparison fails and shows
    // the cause.
    auto connection = data_safety::open_working_database(app, database::Access::QueryOnly);
    if (!connection) return connection.error().display();
    const auto checked =
        repositories::purchases::check_stock_allocations(*connection, dump_json(rows), ignored_invoice);
    return checked ? "ok" : checked.error().display();
  }

  const std::string exceeds = "Invalid request: Sale quantity exceeds available stock";
  const std::string unavailable = "Invalid request: Serial number is unavailable or selected more than once";
  const std::string gone = "Invalid request: Selected stock is no longer available";
};

TEST_F(AvailableStockTest, SubtractsSoldUnitsAndSerialNumbers) {
  const auto id = purchase_id({{"quantity", 3}, {"serialNumber", "A\nB\nC"}, {"totalMinor", 3000}});
  // The serial is sold as "b" but bought as "B". It still leaves the available list, so serials
  // are matched without regard to case.
  add_invoice(Json::array({sale_row(id, 1, "b")}));
  const Json item = stock_of(id);
  EXPECT_EQ(item["soldQuantity"], 1.0);
  EXPECT_EQ(item["availableQuantity"], 2.0);
  EXPECT_EQ(item["availableSerialNumbers"], Json::array({"A", "C"}));
  EXPECT_EQ(item["serialNumber"], "A\nB\nC");  // the whole batch, sold units included
  // The dumped text pins the number's form: 2.0 and not 2, a difference that a numeric comparison
  // lets pass.
  EXPECT_EQ(dump_json(item["availableQuantity"]), "2.0");

  // ElementsAre compares in sequence, so the order of the keys in the reply is fixed here as well
  // as their names.
  std::vector<std::string> keys;
  for (auto it = item.begin(); it != item.end(); ++it) keys.push_back(it.key());
  EXPECT_THAT(keys,
              ::testing::ElementsAre("purchaseId", "itemDescription", "hsnCode", "serialNumber", "purchasedQuantity",
                                     "soldQuantity", "availableQuantity", "gstRateBasisPoints", "unitTotalMinor",
                                     "unitSaleMinor", "mrpMinor", "availableSerialNumbers"));
}

TEST_F(AvailableStockTest, ASaleWithoutSerialNumbersLeavesNoneToChoose) {
  const auto id = purchase_id({{"quantity", 3}, {"serialNumber", "A\nB\nC"}});
  add_invoice(Json::array({sale_row(id, 1, "B")}));
  add_invoice(Json::array({sale_row(id, 1, "")}));
  const Json item = stock_of(id);
  // One unit of three is left, but the second sale did not say which it took. Since A or C may be
  // the one that is gone, no serial is offered and even A is refused.
  EXPECT_EQ(item["availableQuantity"], 1.0);
  EXPECT_EQ(item["availableSerialNumbers"], Json::array());
  EXPECT_EQ(check(Json::array({sale_row(id, 1, "A")})), unavailable);
}

TEST_F(AvailableStockTest, ListsOnlyBatchesWithMoreThanTheToleranceLeft) {
  const auto whole = purchase_id({{"quantity", 2}});
  const auto almost = purchase_id({{"quantity", 1}});
  const auto quarter = purchase_id({{"quantity", 2}});
  add_invoice(Json::array({sale_row(whole, 1), sale_row(whole, 1)}));
  // This leaves 0.0000005 of a unit, which counts as sold out, while the 0.25 left of the next
  // batch is still listed.
  add_invoice(Json::array({sale_row(almost, 0.9999995)}));
  add_invoice(Json::array({sale_row(quarter, 1.5), sale_row(quarter, 0.25)}));
  EXPECT_EQ(stock_of(whole), nullptr);
  EXPECT_EQ(stock_of(almost), nullptr);
  EXPECT_EQ(stock_of(quarter)["availableQuantity"], 0.25);
  EXPECT_EQ(stock_of(quarter)["soldQuantity"], 1.75);
  // A batch that is sold out gets the refusal for stock that is gone, not the one for too large a
  // quantity.
  EXPECT_EQ(check(Json::array({sale_row(whole, 1)})), gone);
}

TEST_F(AvailableStockTest, OffersEachUnitAtItsSaleRateOrItsCost) {
  struct Case {
    Json purchase;
    std::int64_t unit, mrp;
  };
  // Without a sale rate the unit price is the total divided by the quantity, rounded: 1000 / 3
  // gives 333 and 1000 / 2.5 gives 400. A sale rate replaces that cost in both unit fields, and
  // the MRP falls back to the unit price when none is given.
  const Case cases[] = {
      {{{"quantity", 3}, {"totalMinor", 1000}}, 333, 333},
      {{{"quantity", 2}, {"totalMinor", 1001}}, 501, 501},  // 500.5 rounds away from zero
      {{{"quantity", 2.5}, {"totalMinor", 1000}}, 400, 400},
      {{{"quantity", 2}, {"totalMinor", 1001}, {"saleRateMinor", 450}}, 450, 450},
      {{{"quantity", 2}, {"totalMinor", 1001}, {"saleRateMinor", 450}, {"mrpMinor", 900}}, 450, 900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(dump_json(c.purchase));
    const Json item = stock_of(purchase_id(c.purchase));
    EXPECT_EQ(item["unitTotalMinor"], c.unit);
    EXPECT_EQ(item["unitSaleMinor"], c.unit);
    EXPECT_EQ(item["mrpMinor"], c.mrp);
  }
}

TEST_F(AvailableStockTest, OnlySaleRowListsTakeStock) {
  const auto id = purchase_id({{"quantity", 10}, {"serialNumber", "S1\nS2"}});
  const std::string bound = std::to_string(id);
  add_invoice_described("Screen replacement");
  // A valid row, but in a bare object and not in a list, so it takes nothing.
  add_invoice_described("{\"purchaseId\":" + bound + ",\"qty\":1}");
  add_invoice_described("[{\"purchaseId\":" + bound + ",\"qty\":1}");  // malformed
  add_invoice_described("[{\"purchaseId\":" + bound + ",\"qty\":1}] trailing");
  // The .0 makes the id a fractional number in JSON, and that does not bind the row even though
  // the value is equal.
  add_invoice_described("[{\"purchaseId\":" + bound + ".0,\"qty\":1,\"serial\":\"S1\"}]");
  // Here the id is sent as text, which does not bind either.
  add_invoice(Json::array({{{"purchaseId", bound}, {"qty", 1}}}));
  add_invoice(Json::array({{{"purchaseId", id}, {"serial", "S1"}}}));  // no quantity
  add_invoice(Json::array({{{"purchaseId", id}, {"qty", "1"}}}));
  add_invoice(Json::array({{{"purchaseId", nullptr}, {"qty", 1}}}));
  // This id is one more than the largest signed 64-bit integer, so it must be passed over and not
  // wrapped to a negative id.
  add_invoice_described("[{\"purchaseId\":9223372036854775808,\"qty\":1}]");
  // Nesting far deeper than any sale-row list is refused as a whole, not followed down.
  add_invoice_described("[{\"purchaseId\":" + bound + ",\"qty\":1,\"x\":" + std::string(100000, '[') +
                        std::string(100000, ']') + "}]");
  EXPECT_EQ(stock_of(id)["soldQuantity"], 0.0);

  // A list counts with white space around it, and its other elements do not hide a valid row.
  add_invoice_described(" \n[1,\"x\",null,{\"purchaseId\":" + bound + ",\"qty\":2,\"serial\":5}]\t");
  add_invoice(Json::array({sale_row(id, 1, "s2")}));
  add_invoice(Json::array({sale_row(999, 4)}));  // a purchase that does not exist changes nothing
  const Json item = stock_of(id);
  // Two units come from the mixed list and one from the s2 sale. The sale for purchase 999 adds
  // nothing.
  EXPECT_EQ(item["soldQuantity"], 3.0);
  EXPECT_EQ(item["availableSerialNumbers"], Json::array());  // the row with a non-text serial named none
  // Seven is exactly what remains of ten. The sale may leave out serial numbers because the batch
  // has more units than serials.
  EXPECT_EQ(check(Json::array({sale_row(id, 7)})), "ok");
}

TEST_F(AvailableStockTest, ChecksQuantitiesAgainstTheBatch) {
  const auto id = purchase_id({{"quantity", 2}});
  const auto serialised = purchase_id({{"quantity", 2}, {"serialNumber", "X1\nX2"}, {"itemDescription", "Tablet"}});
  Json no_qty = sale_row(id, 1);
  no_qty.erase("qty");
  // Rows for one batch are added up before the comparison: 1.5 + 0.5000005 is over 2 by less than
  // the tolerance and passes, while 1.5 + 1 does not. A zero, negative or missing quantity gets
  // the same refusal as too large a one. In the last case the quantities fit, but both rows name
  // the same serial in different case.
  const std::pair<Json, std::string> cases[] = {
      {Json::array(), "ok"},
      {Json::array({{{"item", "Labour"}, {"qty", 50}}}), "ok"},  // not bound to a batch
      {Json::array({sale_row(id, 1.5), sale_row(id, 0.5000005)}), "ok"},
      {Json::array({sale_row(id, 1.5), sale_row(id, 1)}), exceeds},
      {Json::array({sale_row(id, 0)}), exceeds},
      {Json::array({sale_row(id, -1)}), exceeds},
      {Json::array({no_qty}), exceeds},
      {Json::array({sale_row(12345, 1)}), gone},
      {Json::array({sale_row(id, 1, "Z9")}), unavailable},
      {Json::array({sale_row(serialised, 1, "X1\nX2")}),
       "Invalid request: Selected serial numbers exceed sale quantity"},
      {Json::array({sale_row(serialised, 2, "X1")}),
       "Invalid request: Select one available serial number for each unit sold"},
      {Json::array({sale_row(serialised, 2, "x1\nX2")}), "ok"},
      {Json::array({sale_row(serialised, 1, "x1"), sale_row(serialised, 1, "X1")}), unavailable},
  };
  for (const auto& [rows, expected] : cases) {
    SCOPED_TRACE(dump_json(rows));
    EXPECT_EQ(check(rows), expected);
  }
}

TEST_F(AvailableStockTest, APartlySerialisedBatchSellsUnitsWithoutSerialNumbers) {
  // Three units share one serial number, so two of them have none. That is why two units may be
  // sold with no serial, or with just ab1, where a fully serialised batch asks for one per unit.
  const auto id = purchase_id({{"quantity", 3}, {"serialNumber", "AB1"}});
  EXPECT_EQ(check(Json::array({sale_row(id, 2)})), "ok");
  EXPECT_EQ(check(Json::array({sale_row(id, 2, "ab1")})), "ok");
  EXPECT_EQ(check(Json::array({sale_row(id, 1, "ab1"), sale_row(id, 1, "AB1")})), unavailable);
}

TEST_F(AvailableStockTest, AnInvoiceBeingRewrittenCanTakeItsOwnUnitsAgain) {
  const auto id = purchase_id({{"quantity", 2}, {"serialNumber", "Q1\nQ2"}});
  const auto invoice = add_invoice(Json::array({sale_row(id, 2, "Q1\nQ2")}));
  const Json same = Json::array({sale_row(id, 2, "Q2\nQ1")});
  // Ignoring the invoice gives its two units and both serials back to the batch before the check,
  // and the order in which the serials are named does not matter. Without that, its own sale has
  // already emptied the batch.
  EXPECT_EQ(check(same, invoice), "ok");
  EXPECT_EQ(check(same), gone);
}

// A sale's check reads the stock of its own batches only, passing over every description whose digits name
// none of them: whatever place an id's digits take in a description, and whatever stands beside them, that
// stock is the whole list's entry of the batch.
TEST_F(AvailableStockTest, TheStockOfAFewBatchesIsTheirEntryInTheWholeList) {
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 4; ++i)
    ids.push_back(purchase_id(
        {{"quantity", 50}, {"serialNumber", "N1\nN2\nN3"}, {"itemDescription", "Phone " + std::to_string(i)}}));
  const std::string first = std::to_string(ids[0]);
  const std::string second = std::to_string(ids[1]);
  // The digits fall at every place of a word of eight bytes, counted from the start or from the digits before
  // them, and at the very end of the text.
  for (std::size_t blanks = 0; blanks < 17; ++blanks) {
    // Paddings of 0 to 16 blanks go through every offset of an eight-byte word twice. Each of the
    // 17 invoices sells 0.5, which makes the 8.5 expected at the end.
    const std::string pad(blanks, ' ');
    add_invoice_described(pad + "[{\"qty\":0.5," + pad + "\"purchaseId\":" + first + "}]");
  }
  add_invoice_described("[{\"qty\":1,\"purchaseId\":" + second);            // malformed, so it sells nothing
  add_invoice_described("[{\"item\":\"Part " + second + "\",\"qty\":1}]");  // the digits, but no binding
  // In this row and the next two, the batch's digits belong to a different number: a negative one,
  // a fractional one and one too large for 64 bits. None of them sells from the batch.
  add_invoice_described("[{\"qty\":2,\"purchaseId\":-" + second + "}]");
  add_invoice_described("[{\"qty\":2,\"purchaseId\":" + second + ".5}]");
  add_invoice_described("[{\"qty\":2,\"purchaseId\":1" + std::string(20, '0') + second + "}]");
  // The digits appear first inside a price, so a search must go on past that place to reach the
  // real binding. The serial is written with an escape and reads as N1 once decoded.
  add_invoice_described("[{\"priceMinor\":9" + second + "9,\"qty\":3,\"purchaseId\":" + second +
                        ",\"serial\":\"N\\u0031\"}]");
  // The stray byte before N2 is not valid UTF-8. The unit is still counted and the row still names
  // a serial, but not one of this batch, so N2 stays available.
  add_invoice_described("[{\"qty\":1,\"serial\":\"\xC3N2\",\"purchaseId\":" + second + "}]");
  const std::int64_t rewritten = add_invoice(Json::array({sale_row(ids[2], 4, "N3")}));
  add_invoice(Json::array({sale_row(ids[3], 1)}));

  auto connection = data_safety::open_working_database(app, database::Access::QueryOnly);
  ASSERT_TRUE(connection);
  // Leaving out the rewritten invoice changes the stock of ids[2], so the short and the whole list
  // have to agree with and without it.
  for (const std::optional<std::int64_t> ignored : {std::optional<std::int64_t>(), std::optional(rewritten)}) {
    const auto whole = repositories::purchases::stock_items(*connection, ignored);
    ASSERT_TRUE(whole);
    // Purchase 999 does not exist. Asking for it must add no entry and cause no error.
    const std::vector<std::vector<std::int64_t>> asked = {{ids[0]}, {ids[1]}, {ids[1], ids[2]}, {ids[3], 999}};
    for (const auto& batches : asked) {
      SCOPED_TRACE(::testing::PrintToString(batches));
      const auto few = repositories::purchases::stock_items_of(*connection, batches, ignored);
      ASSERT_TRUE(few);
      Json expected = Json::array();
      // The expected entries keep the order of the whole list, so the shorter query has to return
      // its batches in that order too.
      for (const auto& item : *whole)
        if (std::ranges::find(batches, item.purchase_id) != batches.end()) expected.push_back(Json(item));
      Json got = Json::array();
      for (const auto& item : *few) got.push_back(Json(item));
      EXPECT_EQ(got, expected);
    }
  }
  EXPECT_EQ(stock_of(ids[0])["soldQuantity"], 8.5);
  // Three units from the row with the escaped serial and one from the row with the stray byte.
  EXPECT_EQ(stock_of(ids[1])["soldQuantity"], 4.0);
  EXPECT_EQ(stock_of(ids[1])["availableSerialNumbers"], Json::array({"N2", "N3"}));
}

}  // namespace
}  // namespace orvo::testing
