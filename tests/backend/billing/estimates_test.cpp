// Saving and listing estimates: their numbering, the checks of create and update alike, and the lock that
// conversion puts on an estimate.

#include <gtest/gtest.h>

#include <limits>

#include "billing/support.hpp"

namespace orvo::testing {
namespace {

// Runs the estimate commands against a test database and compares replies, error texts, stored
// rows and the counter setting. A create builds its number from the estimate_prefix and
// estimate_next_number settings and then moves the counter on, while an update replaces the
// customer fields, items, total and GST flag but keeps the number and creation time. Tests of
// refusals compare the list, or the row count and counter, with the state before the attempt, so a
// partial write would show. Rows and settings last from one loop pass to the next, so a case needs
// an unused number unless the clash is its point.
class EstimatesTest : public BillingTest {};

TEST_F(EstimatesTest, StoresTrimmedNamesAndTheItemTextAsSent) {
  // The odd spacing is deliberate: a parse and re-dump of the items would drop it, so equality
  // with this text shows that they are kept byte for byte, unlike the names, which are trimmed.
  const std::string items = R"([ {"item":"Phone", "qty":1.5} ])";
  const Json estimate = create_estimate(
      {{"customerName", "  Ravi Kumar\t"}, {"phone", " 9000000001 "}, {"itemsJson", items}, {"gstEnabled", true}});
  EXPECT_EQ(estimate["estimateNumber"], "EST-00001");
  EXPECT_EQ(estimate["customerName"], "Ravi Kumar");
  EXPECT_EQ(estimate["phone"], "9000000001");
  EXPECT_EQ(estimate["itemsJson"], items);
  EXPECT_EQ(estimate["totalMinor"], 11800);
  EXPECT_EQ(estimate["gstEnabled"], true);
  EXPECT_EQ(estimate["convertedInvoiceId"], nullptr);
  std::vector<std::string> keys;
  // The expected list is not alphabetical, so this holds only while Json keeps insertion order; it
  // fixes the order of the keys in the reply as well as their names.
  for (const auto& [key, value] : estimate.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "estimateNumber", "customerName", "phone", "itemsJson", "totalMinor",
                                            "gstEnabled", "convertedInvoiceId", "createdAt"}));
  EXPECT_EQ(setting("estimate_next_number"), "2");

  const Json updated =
      ok("update_estimate",
         {{"estimateId", estimate["id"]},
          {"request", estimate_request({{"customerName", " Ravi K "}, {"itemsJson", "[1]"}, {"totalMinor", 500}})}});
  EXPECT_EQ(updated["customerName"], "Ravi K");
  EXPECT_EQ(updated["itemsJson"], "[1]");
  EXPECT_EQ(updated["totalMinor"], 500);
  EXPECT_EQ(updated["gstEnabled"], false);
  EXPECT_EQ(updated["estimateNumber"], "EST-00001");
  EXPECT_EQ(updated["createdAt"], estimate["createdAt"]);
}

TEST_F(EstimatesTest, CreateAndUpdateCheckTheSameFields) {
  const std::int64_t id = estimate_id();
  const Json stored = ok("list_estimates");
  // The checks run in a fixed order: blank names and a total below 1, then whether the items
  // parse, then whether they are a non-empty array. The row with a blank phone and items "nope"
  // shows the first check winning. An empty items text counts as unparsable, not as missing, and
  // 200 nested arrays are refused as invalid although their brackets balance.
  const std::pair<Json, std::string> cases[] = {
      {{{"customerName", " "}}, "Customer, phone and estimate items are required"},
      {{{"phone", "\n"}, {"itemsJson", "nope"}}, "Customer, phone and estimate items are required"},
      {{{"totalMinor", 0}}, "Customer, phone and estimate items are required"},
      {{{"totalMinor", -100}}, "Customer, phone and estimate items are required"},
      {{{"itemsJson", "nope"}}, "Estimate items are not valid"},
      {{{"itemsJson", "[{\"item\":"}}, "Estimate items are not valid"},
      {{{"itemsJson", ""}}, "Estimate items are not valid"},
      {{{"itemsJson", std::string(200, '[') + std::string(200, ']')}}, "Estimate items are not valid"},
      {{{"itemsJson", "[]"}}, "Add at least one estimate item"},
      {{{"itemsJson", "{}"}}, "Add at least one estimate item"},
      {{{"itemsJson", "{\"item\":\"Phone\"}"}}, "Add at least one estimate item"},
      {{{"itemsJson", "5"}}, "Add at least one estimate item"},
  };
  for (const auto& [changes, message] : cases) {
    SCOPED_TRACE(changes.dump());
    EXPECT_EQ(error("create_estimate", {{"request", estimate_request(changes)}}), "Invalid request: " + message);
    EXPECT_EQ(error("update_estimate", {{"estimateId", id}, {"request", estimate_request(changes)}}),
              "Invalid request: " + message);
  }
  EXPECT_EQ(ok("list_estimates"), stored);
  EXPECT_EQ(setting("estimate_next_number"), "2");

  // These fail while the request is decoded, before the field checks, hence the other message: a
  // missing flag, a fractional total, and 1 in place of a boolean.
  for (const Json& request : {without(estimate_request(), "gstEnabled"), with(estimate_request(), "totalMinor", 10.5),
                              with(estimate_request(), "gstEnabled", 1)}) {
    SCOPED_TRACE(request.dump());
    EXPECT_TRUE(error("create_estimate", {{"request", request}})
                    .starts_with("invalid args `request` for command `create_estimate`"));
  }
  // A request may also be an array, matched by position: customer name, phone, items, total, GST
  // flag.
  const Json as_array = ok("create_estimate", {{"request", Json::array({"Meena", "9000000009", "[1]", 100, true})}});
  EXPECT_EQ(as_array["customerName"], "Meena");
  EXPECT_EQ(as_array["gstEnabled"], true);
}

TEST_F(EstimatesTest, NumbersAreTakenAsTheCounterReads) {
  // The prefix is trimmed and the counter padded to five digits, never cut: 7 gives 00007, 123456
  // stays whole. "abc" reads as 0, so it yields EST-00000 and writes back 1.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {" Q ", "7", "Q-00007", "8"},     {"EST", "123456", "EST-123456", "123457"},
      {"EST", "abc", "EST-00000", "1"},  // no lower bound
      {"EST", "1", "EST-00001", "2"},   {"", "3", "-00003", "4"},
  };
  for (const auto& [prefix, next, number, following] : cases) {
    SCOPED_TRACE(number);
    set_setting("estimate_prefix", prefix);
    set_setting("estimate_next_number", next);
    EXPECT_EQ(create_estimate()["estimateNumber"], number);
    EXPECT_EQ(setting("estimate_next_number"), following);
  }
  // Missing keys read as EST and 1, and the counter is written back.
  exec("DELETE FROM settings WHERE key IN ('estimate_prefix', 'estimate_next_number')");
  // The loop already stored EST-00001; without this delete the create below would break the unique
  // constraint.
  exec("DELETE FROM estimates WHERE estimate_number = 'EST-00001'");
  EXPECT_EQ(create_estimate()["estimateNumber"], "EST-00001");
  EXPECT_EQ(setting("estimate_next_number"), "2");
}

TEST_F(EstimatesTest, ANumberThatCannotBeUsedStoresNothing) {
  create_estimate();
  // Counter 1 would give EST-00001 again, which the first estimate holds. The largest 64-bit value
  // is refused because the counter after it cannot be represented.
  const std::pair<std::string, std::string> cases[] = {
      {"1", "Database error: UNIQUE constraint failed: estimates.estimate_number"},
      {std::to_string(std::numeric_limits<std::int64_t>::max()), "Invalid request: Estimate next number is too large"},
  };
  for (const auto& [next, message] : cases) {
    SCOPED_TRACE(next);
    set_setting("estimate_next_number", next);
    EXPECT_EQ(error("create_estimate", {{"request", estimate_request()}}), message);
    EXPECT_EQ(count("estimates"), 1);
    EXPECT_EQ(setting("estimate_next_number"), next);
  }
}

TEST_F(EstimatesTest, AConvertedOrMissingEstimateCannotBeEdited) {
  const std::int64_t id = estimate_id();
  convert(id);
  const Json before = ok("list_estimates");
  // An unknown id gets the same message as a converted estimate, so the text does not tell the two
  // apart.
  for (const std::int64_t target : {id, std::int64_t{999}}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(error("update_estimate", {{"estimateId", target}, {"request", estimate_request({{"totalMinor", 5}})}}),
              "Invalid request: Converted estimates cannot be edited");
  }
  EXPECT_EQ(ok("list_estimates"), before);
  EXPECT_EQ(before[0]["convertedInvoiceId"], scalar("SELECT id FROM invoices"));
}

TEST_F(EstimatesTest, TheListHoldsTheTwoHundredHighestIds) {
  ensure_database();
  std::string sql = "BEGIN;";
  for (int n = 1; n <= 250; ++n)
    sql += "INSERT INTO estimates(estimate_number, customer_name, phone, items_json) VALUES('E" + std::to_string(n) +
           "', 'C', 'P', '[1]');";
  // One transaction covers all 250 inserts. The ids run from 1 to 250, so the newest 200 end at
  // 250 - 200 + 1 = 51.
  exec(sql + "COMMIT;");
  const Json list = ok("list_estimates");
  ASSERT_EQ(list.size(), 200u);
  EXPECT_EQ(list.front()["id"], 250);
  EXPECT_EQ(list.back()["id"], 51);
  // Rows stored before the GST flag existed take its default.
  EXPECT_EQ(list.front()["gstEnabled"], false);
  EXPECT_EQ(list.front()["totalMinor"], 0);
}

}  // namespace
}  // namespace orvo::testing
