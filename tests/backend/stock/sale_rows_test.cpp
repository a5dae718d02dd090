// Reading the sale-row list out of an invoice description: what counts as a list, and how each row's
// purchase, quantity and serial numbers are read. The text came from the page, so nothing in it may crash
// or mislead the stock computation.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "billing/support.hpp"
#include "core/json.hpp"
#include "core/sale_rows.hpp"
#include "core/text.hpp"

namespace orvo::testing {
namespace {

// The descriptions the page's tests read through the page's reader: both readers must give these rows, and
// both must take the same of them for lists of sale rows (`saleRows`).
Json shared_descriptions() {
  std::ifstream file(ORVO_SALE_ROW_TABLE_PATH);
  return Json::parse(file);
}

// The text as it was stored: the bytes when the table gives them (invalid UTF-8), else the description.
std::string stored_text(const Json& entry) {
  if (!entry.contains("bytes")) return entry["description"].get<std::string>();
  const std::string hex = entry["bytes"].get<std::string>();
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

std::optional<double> expected_qty(const Json& qty) {
  if (qty.is_null()) return std::nullopt;
  if (qty == "Infinity") return std::numeric_limits<double>::infinity();
  if (qty == "-Infinity") return -std::numeric_limits<double>::infinity();
  return qty.get<double>();
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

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
      {std::string("[{\"qty\":1}]\0]", 12), std::nullopt},
      {std::string("[{\"serial\":\"A\0\"}]", 16), std::nullopt},
      {"[{\"qty\":1}", std::nullopt},
      {"[{\"qty\":-}]", std::nullopt},
      {"[{\"qty\":1.}]", std::nullopt},
      {"[{\"qty\":.5}]", std::nullopt},
      {"[{\"qty\":1e}]", std::nullopt},
      {"[{\"qty\":tru}]", std::nullopt},
      {"[{\"serial\":\"\\x\"}]", std::nullopt},
      {"[{\"serial\":\"\\u12\"}]", std::nullopt},
      {"[{qty:1}]", std::nullopt},
      {"[{\"qty\" 1}]", std::nullopt},
      {"[{\"a\":[1,2}]", std::nullopt},
      {"[{\"a\":{\"b\":1,}}]", std::nullopt},
      {nested(kMaxJsonDepth), 0},
      {nested(kMaxJsonDepth + 1), 0},  // valid JSON, so a list, but too deep to be followed
      {"[" + std::string(100000, '[') + "}" + std::string(100000, ']') + "]", std::nullopt},
      {"[]", 0},
      {" \r\n[ ]\t", 0},
      {"[1,\"x\",null,true,[{\"purchaseId\":1,\"qty\":1}]]", 0},  // no element is an object
      {"[{},{\"item\":\"Labour\"}]", 2},
  };
  for (const auto& [text, rows] : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    const auto parsed = parse_sale_rows(text);
    ASSERT_EQ(parsed.has_value(), rows.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->rows.size(), *rows);
    }
  }
}

TEST(SaleRows, ReadsEachRowsOwnKeysLeniently) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::string element;
    std::optional<std::int64_t> purchase_id;
    std::optional<double> qty;
    std::string serial;
  };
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
    const auto list = parse_sale_rows("[" + c.element + "]");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 1u);
    EXPECT_EQ(list->rows.front().purchase_id, c.purchase_id);
    EXPECT_EQ(list->rows.front().qty, c.qty);
    EXPECT_EQ(list->rows.front().serial, c.serial);
  }
}

TEST(SaleRows, ReadsTheSharedDescriptionsAsThePageReadsThem) {
  for (const Json& entry : shared_descriptions()) {
    SCOPED_TRACE(entry["name"].get<std::string>());
    // Stored bytes that are not UTF-8 reach every reader, and the page, as the row reader makes them valid.
    const std::string description = text::valid_utf8(stored_text(entry));
    EXPECT_EQ(description, entry["description"]);
    const auto list = parse_sale_rows(description);
    // Taxed by its rows exactly when the page prints and edits it row by row.
    EXPECT_EQ(is_sale_row_list(list), entry.value("saleRows", false));
    const Json& rows = entry["rows"];
    ASSERT_EQ(list.has_value(), !rows.is_null());
    if (!list) continue;
    EXPECT_EQ(list->read_alike_by_page, !entry.value("refused", false));
    ASSERT_EQ(list->rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const SaleRow& row = list->rows[i];
      const Json& want = rows[i];
      EXPECT_EQ(row.purchase_id,
                want["purchaseId"].is_null() ? std::nullopt : std::optional(want["purchaseId"].get<std::int64_t>()))
          << i;
      EXPECT_EQ(row.qty, expected_qty(want["qty"])) << i;
      EXPECT_EQ(row.serial, want["serial"]) << i;
    }
  }
}

// Every shared description saved as an invoice against one batch of one unit: the lists the page reads
// otherwise are refused on create and update alike, and what the accepted ones sell, as the page reads
// them, is exactly what the stock list counts as sold, never more than the batch holds.
class HostileDescriptionTest : public BillingTest {
 protected:
  // The subtotal a request sends with the description: its rows' taxable values when every element is a row
  // with a whole GST and total, else the fixture's 500.
  static std::int64_t rows_taxable(const std::string& description) {
    const auto list = parse_json(description);
    if (!list || !list->is_array() || list->empty()) return 500;
    std::int64_t taxable = 0;
    for (const Json& row : *list) {
      if (!row.is_object() || !row.contains("gstMinor") || !row.contains("totalMinor") ||
          !row["gstMinor"].is_number_integer() || !row["totalMinor"].is_number_integer())
        return 500;
      taxable += row["totalMinor"].get<std::int64_t>() - row["gstMinor"].get<std::int64_t>();
    }
    return taxable;
  }
};

TEST_F(HostileDescriptionTest, AnInvoiceNeverTakesStockTheStockListStillShows) {
  const std::string refusal = "Invalid request: Invalid invoice amount, discount, round off, or tax rate";
  ASSERT_EQ(purchase_id(), 1);
  const std::int64_t kept = create_invoice(invoice_request(take_in_job("9000000000")))["id"].get<std::int64_t>();
  double sold = 0;
  int jobs = 0;
  for (const Json& entry : shared_descriptions()) {
    SCOPED_TRACE(entry["name"].get<std::string>());
    const std::string description = stored_text(entry);
    // An invoice stores its description trimmed of Unicode blanks, which can turn text into a list (a
    // no-break space before one); such entries are about the reader alone.
    const std::string json_trimmed = [&] {
      const auto first = description.find_first_not_of(" \t\r\n");
      return first == std::string::npos
                 ? std::string()
                 : description.substr(first, description.find_last_not_of(" \t\r\n") - first + 1);
    }();
    if (json_trimmed.empty() || text::trimmed(description) != json_trimmed) continue;
    // A list of whole sale rows is taxed by its rows, whose taxable values make the subtotal.
    const Json request = invoice_request(take_in_job("90000" + std::to_string(++jobs)),
                                         {{"description", description}, {"subtotalMinor", rows_taxable(description)}});
    const auto reply = call("create_invoice", {{"request", request}});
    if (entry.value("refused", false)) {
      EXPECT_EQ(reply.value, refusal);
      EXPECT_EQ(update_invoice_error(kept, request), refusal);
      continue;
    }
    if (!reply.ok) {
      EXPECT_NE(reply.value, refusal);  // refused by the stock check, not by the amounts
      continue;
    }
    for (const Json& row : entry["rows"])
      if (row["purchaseId"] == 1) sold += row["qty"].get<double>();
    const Json stock = stock_of(1);
    if (stock.is_null())
      EXPECT_GE(sold, 1 - 1e-6);
    else
      EXPECT_EQ(stock["soldQuantity"].get<double>(), sold);
  }
  EXPECT_LE(sold, 1 + 1e-6);
  EXPECT_GT(sold, 0);  // the table does sell the unit once
}

TEST(SaleRows, ReadsWhatStockNeedsFromTheRowsTheSaleScreenWrites) {
  const auto list = parse_sale_rows(
      "[{\"item\":\"Phone\",\"serial\":\"IMEI1\",\"hsn\":\"8517\",\"qty\":1,\"priceMinor\":1000000,"
      "\"discountMinor\":5000,\"rateMinor\":843220,\"gstMinor\":151780,\"totalMinor\":995000,\"purchaseId\":12},"
      "{\"item\":\"Labour\",\"serial\":\"\",\"hsn\":\"9987\",\"qty\":2.5,\"priceMinor\":50000,\"discountMinor\":0,"
      "\"rateMinor\":42373,\"gstMinor\":7627,\"totalMinor\":50000}]");
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->read_alike_by_page);
  const auto& rows = list->rows;
  ASSERT_EQ(rows.size(), 2u);
  const SaleRow& phone = rows[0];
  EXPECT_EQ(phone.serial, "IMEI1");
  EXPECT_EQ(phone.qty, 1.0);
  EXPECT_EQ(phone.purchase_id, 12);
  EXPECT_EQ(rows[1].qty, 2.5);
  EXPECT_EQ(rows[1].purchase_id, std::nullopt);
}

// Texts are searched for their end many bytes at a time: whatever ends a run of plain text (the closing
// quote, an escape, a raw control character) is found at every place in a long text, among bytes either side
// of the ones it looks for (a blank, DEL, the two bytes of é).
TEST(SaleRows, FindsWhatEndsPlainTextAtEveryPlaceInALongText) {
  const std::string_view characters[] = {"S", "\xC3\xA9", " ", "~", "\x7F", "1", "!", "#"};
  const auto plain = [&](std::size_t count, std::size_t from) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += characters[(from + i) % std::size(characters)];
    return text;
  };
  struct Inner {
    std::string written;
    std::optional<std::string> read;  // none when the list is malformed
  };
  const Inner inners[] = {
      {"", ""},
      {"\\\"", "\""},
      {"\\\\", "\\"},
      {"\\u0041", "A"},
      {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
      {"\x1F", std::nullopt},
      {std::string(1, '\0'), std::nullopt},
      {"\n", std::nullopt},
      {"\\x", std::nullopt},
  };
  for (std::size_t before = 0; before < 20; ++before) {
    for (const auto& inner : inners) {
      const std::string head = plain(before, before);
      const std::string tail = plain(before % 9, 3);
      const std::string text = "[{\"serial\":\"" + head + inner.written + tail + "\",\"qty\":1}]";
      SCOPED_TRACE(::testing::PrintToString(text));
      const auto list = parse_sale_rows(text);
      ASSERT_EQ(list.has_value(), inner.read.has_value());
      if (!list) continue;
      ASSERT_EQ(list->rows.size(), 1u);
      EXPECT_EQ(list->rows[0].serial, head + *inner.read + tail);
      EXPECT_EQ(list->rows[0].qty, 1.0);
    }
  }
}

// A stored description is read in place when its bytes are UTF-8 already, which is settled a word at a time
// over its ASCII bytes and by GLib past them: whatever place the first other byte takes, the answer is the
// one the mending itself gives (a NUL byte is UTF-8 and stays).
TEST(StoredText, IsReadAsItStandsExactlyWhenMendingWouldLeaveIt) {
  const std::pair<std::string, bool> tails[] = {
      {"", true},
      {std::string("\0", 1), true},
      {"\xC3\xA9", true},
      {std::string("\xC3\xA9\0\xE2\x82\xB9", 7), true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC3", false},
      {"\xC3Z", false},
      {std::string("\xC3\xA9\0\xFF", 4), false},
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // an encoded surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
  };
  for (std::size_t ascii = 0; ascii < 18; ++ascii) {
    for (const auto& [tail, utf8] : tails) {
      const std::string stored = std::string(ascii, 'A') + tail + "tail";
      SCOPED_TRACE(::testing::PrintToString(stored));
      EXPECT_EQ(text::is_utf8(stored), utf8);
      EXPECT_EQ(text::valid_utf8(stored) == stored, utf8);
    }
  }
}

}  // namespace
}  // namespace orvo::testing
