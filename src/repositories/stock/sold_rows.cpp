#include "repositories/stock/sold_rows.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace orvo::repositories::purchases {
namespace {

// Reads every description, parsing those `may_bind` lets through.
template <class MayBind>
Result<void> read_sale_rows(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice,
                            MayBind may_bind, const std::function<void(const SaleRow&)>& visit) {
  ORVO_TRY(statement, connection.prepare(kSaleRowDescriptions));
  ORVO_CHECK(statement.bind_all(ignored_invoice));
  std::string repaired;
  while (true) {
    ORVO_TRY(has_row, statement.step());
    if (!has_row) return {};
    sqlite::RowReader row = statement.row();
    // Read in place: the view lasts until the next step, and the rows keep copies of what they need.
    const std::string_view description = row.text_view(0, repaired);
    if (row.error()) return fail(*row.error());
    if (!may_bind(description)) continue;
    if (auto list = parse_sale_rows(description))
      for (const SaleRow& sale_row : list->rows) visit(sale_row);
  }
}

std::uint64_t magnitude(std::int64_t id) {
  return id < 0 ? 0 - static_cast<std::uint64_t>(id) : static_cast<std::uint64_t>(id);
}

// Where the first ASCII digit from `at` is, or `end`. Digits are about a quarter of a sale-row list's bytes,
// so the text between them is passed over eight bytes at a time: with the high bits cleared no byte carries
// into the next, and a byte is a digit when adding 0x50 sets its high bit and adding 0x46 does not.
const char* next_digit(const char* at, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  while (end - at >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const std::uint64_t low = word & ~kHighBits;
    const std::uint64_t digits = (low + kOnes * 0x50) & ~(low + kOnes * 0x46) & ~word & kHighBits;
    if (digits) return at + std::countr_zero(digits) / 8;
    at += 8;
  }
  while (at != end && (*at < '0' || *at > '9')) ++at;
  return at;
}

// Whether a run of digits in the text, taken whole, is one of `magnitudes`. A row binds a purchase only by a
// JSON integer, whose digits are such a run (nothing but a minus sign, a blank or punctuation stands beside
// them, and no escape reaches a number), so a text without one cannot bind any of those purchases. Runs
// elsewhere (in an item name, a price) only cost a parse.
bool holds_number(std::string_view text, std::span<const std::uint64_t> magnitudes) {
  // Twenty digits or more are beyond every 64-bit id.
  constexpr int kMostDigits = 19;
  const char* at = text.data();
  const char* const end = at + text.size();
  while ((at = next_digit(at, end)) != end) {
    std::uint64_t value = 0;
    int digits = 0;
    for (; at != end && *at >= '0' && *at <= '9'; ++at, ++digits)
      if (digits < kMostDigits) value = value * 10 + static_cast<std::uint64_t>(*at - '0');
    if (digits <= kMostDigits && std::ranges::find(magnitudes, value) != magnitudes.end()) return true;
  }
  return false;
}

}  // namespace

Result<void> for_each_sale_row(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice,
                               const std::function<void(const SaleRow&)>& visit) {
  return read_sale_rows(
      connection, ignored_invoice, [](std::string_view) { return true; }, visit);
}

Result<void> for_each_sale_row_of(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice,
                                  std::span<const std::int64_t> purchase_ids,
                                  const std::function<void(const SaleRow&)>& visit) {
  std::vector<std::uint64_t> magnitudes;
  for (const std::int64_t id : purchase_ids) magnitudes.push_back(magnitude(id));
  const auto may_bind = [&](std::string_view description) { return holds_number(description, magnitudes); };
  return read_sale_rows(connection, ignored_invoice, may_bind, [&](const SaleRow& row) {
    if (row.purchase_id && std::ranges::find(purchase_ids, *row.purchase_id) != purchase_ids.end()) visit(row);
  });
}

}  // namespace orvo::repositories::purchases
