// Reading the sale-row list out of an invoice description: what counts as a list, and how each row's
// purchase, quantity and serial numbers are read. The text came from the page, so nothing in it may crash
// or mislead the stock computation.

#include <gtest/gtest.h>

#include <limits>

#include "core/json.hpp"
#include "core/sale_rows.hpp"

namespace orvo::testing {
namespace {

// Arrays inside one another and nothing else: nested(3) is [[[]]]. The outermost is the list
// itself, so at the permitted depth the text is accepted with no rows, since its one element is an
// array and not an object.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// nullopt means the text is no list at all, while 0 is a list that was read but holds no object;
// the two must stay apart. A list is refused whole, so one bad token, or anything but white space
// after the closing bracket, loses the good rows too. The text cut to a length of 12 is an
// 11-character list plus a NUL byte, which a reader stopping at the NUL would accept.
TEST(SaleRows, OnlyOneJsonArrayIsASaleRowList) {
  const std::pair<std::string, std::optional<std::size_t>> cases[] = {
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"Screen replacement", std::nullopt},
      {"{\"purchaseId\":1,\"qty\":1}", std::nullopt},
      {"5", std::nullopt},
      {"\"[{}]\"", std::nullopt},
      {"[{\"purchaseId\":1,\"qty\":1}] x", std::nullopt},
      {"[{\"purchaseId\":1,\"qty\":1}][]", std::nullopt},
      {"[{\"purchaseId\":1,\"qty\":1},]", std::nullopt},
      {"[{\"purchaseId\":01}]", std::nullopt},
      {"[{\"serial\":\"A\tB\"}]", std::nullopt},  // a raw control character
      {"[{\"qty\":1e400}]", std::nullopt},
      {"[{\"serial\":\"\\ud800\"}]", std::nullopt},
      {std::string("[{\"qty\":1}]\0]", 12), std::nullopt},
      {nested(kMaxJsonDepth + 1), std::nullopt},
      {nested(kMaxJsonDepth), 0},
      {"[]", 0},
      {" \r\n[ ]\t", 0},
      {"[1,\"x\",null,true,[{\"purchaseId\":1,\"qty\":1}]]", 0},  // no element is an object
      {"[{},{\"item\":\"Labour\"}]", 2},
  };
  for (const auto& [text, rows] : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    const auto parsed = parse_sale_rows(text);
    // Leaves the test on a mismatch, so below this a parsed list implies an expected count and
    // *rows can be read.
    ASSERT_EQ(parsed.has_value(), rows.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->size(), *rows);
    }
  }
}

TEST(SaleRows, ReadsEachRowsOwnKeysLeniently) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // nullopt stands for a missing key and for one of the wrong type alike; serial has no such state
  // and is empty in both cases. A bad value costs the row that field, not the row itself.
  struct Case {
    std::string element;
    std::optional<std::int64_t> purchase_id;
    std::optional<double> qty;
    std::string serial;
  };
  // An id counts when written as an integer that fits 64 signed bits: 7.0 and 7e0 give none, and
  // 9223372036854775808, one above kMax, gives none rather than wrapping to kMin. As a quantity
  // that same number is read, because a double holds 2^63 exactly.
  const Case cases[] = {
      {"{\"purchaseId\":7,\"qty\":2.5,\"serial\":\"S1\\nS2\"}", 7, 2.5, "S1\nS2"},
      {"{\"purchaseId\":7.0,\"qty\":2}", std::nullopt, 2, ""},
      {"{\"purchaseId\":7e0}", std::nullopt, std::nullopt, ""},
      {"{\"purchaseId\":\"7\",\"qty\":\"2\"}", std::nullopt, std::nullopt, ""},
      {"{\"purchaseId\":-3,\"qty\":-1}", -3, -1, ""},
      {"{\"purchaseId\":9223372036854775807}", kMax, std::nullopt, ""},
      {"{\"purchaseId\":-9223372036854775808}", kMin, std::nullopt, ""},
      {"{\"purchaseId\":9223372036854775808}", std::nullopt, std::nullopt, ""},
      {"{\"purchaseId\":18446744073709551616}", std::nullopt, std::nullopt, ""},
      {"{\"qty\":0.5000005}", std::nullopt, 0.5000005, ""},
      {"{\"qty\":9223372036854775808}", std::nullopt, 9223372036854775808.0, ""},
      {"{\"serial\":5}", std::nullopt, std::nullopt, ""},
      {"{\"serial\":[\"S1\"]}", std::nullopt, std::nullopt, ""},
      {"{\"serial\":\"S\\u0031\"}", std::nullopt, std::nullopt, "S1"},
      // A key given twice keeps its last value, whatever the type of the first.
      {"{\"purchaseId\":1,\"purchaseId\":null}", std::nullopt, std::nullopt, ""},
      {"{\"qty\":[1],\"qty\":2}", std::nullopt, 2, ""},
      {"{\"qty\":2,\"qty\":{\"n\":1}}", std::nullopt, std::nullopt, ""},
      {"{\"serial\":\"A\",\"serial\":\"B\"}", std::nullopt, std::nullopt, "B"},
      // Keys of nested values are not the row's.
      {"{\"x\":{\"purchaseId\":3,\"qty\":4,\"serial\":\"Z\"}}", std::nullopt, std::nullopt, ""},
      {"{\"x\":[{\"purchaseId\":3}],\"purchaseId\":4}", 4, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const auto rows = parse_sale_rows("[" + c.element + "]");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().purchase_id, c.purchase_id);
    EXPECT_EQ(rows->front().qty, c.qty);
    EXPECT_EQ(rows->front().serial, c.serial);
  }
}

TEST(SaleRows, ReadsWhatStockNeedsFromTheRowsTheSaleScreenWrites) {
  const auto rows = parse_sale_rows(
      "[{\"item\":\"Phone\",\"serial\":\"IMEI1\",\"hsn\":\"8517\",\"qty\":1,\"priceMinor\":1000000,"
      "\"discountMinor\":5000,\"rateMinor\":843220,\"gstMinor\":151780,\"totalMinor\":995000,\"purchaseId\":12},"
      "{\"item\":\"Labour\",\"serial\":\"\",\"hsn\":\"9987\",\"qty\":2.5,\"priceMinor\":50000,\"discountMinor\":0,"
      "\"rateMinor\":42373,\"gstMinor\":7627,\"totalMinor\":50000}]");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  const SaleRow& phone = (*rows)[0];
  EXPECT_EQ(phone.serial, "IMEI1");
  EXPECT_EQ(phone.qty, 1.0);
  EXPECT_EQ(phone.purchase_id, 12);
  EXPECT_EQ((*rows)[1].qty, 2.5);
  // A row without a purchase stays in the list, and its id is absent rather than 0, which could
  // pass for a real one.
  EXPECT_EQ((*rows)[1].purchase_id, std::nullopt);
}

}  // namespace
}  // namespace orvo::testing
