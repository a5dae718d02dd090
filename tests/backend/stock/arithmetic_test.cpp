// The money and GST arithmetic that stock and billing share: values out of the 64-bit range are refused,
// never wrapped. Billing's amounts reach these with any sign and rate, so the limits are tested here directly.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/gst.hpp"
#include "core/money.hpp"

namespace orvo::testing {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(MoneyArithmetic, RefusesResultsOutsideTheRange) {
  EXPECT_EQ(money::checked_add(kMax - 1, 1), kMax);
  EXPECT_EQ(money::checked_add(kMax, 1), std::nullopt);
  EXPECT_EQ(money::checked_sub(kMin + 1, 1), kMin);
  EXPECT_EQ(money::checked_sub(kMin, 1), std::nullopt);
  EXPECT_EQ(money::checked_mul(922337203685477, 10000), 9223372036854770000);
  EXPECT_EQ(money::checked_mul(922337203685478, 10000), std::nullopt);
  EXPECT_EQ(money::checked_mul(-1, kMin), std::nullopt);
}

TEST(MoneyArithmetic, RoundsHalvesAwayFromZeroAndSaturates) {
  EXPECT_EQ(money::round_saturating(500.5), 501);
  EXPECT_EQ(money::round_saturating(-500.5), -501);
  EXPECT_EQ(money::round_saturating(333.333), 333);
  EXPECT_EQ(money::round_saturating(1e300), kMax);
  EXPECT_EQ(money::round_saturating(-1e300), kMin);
  EXPECT_EQ(money::round_saturating(INFINITY), kMax);
  EXPECT_EQ(money::round_saturating(NAN), 0);
}

TEST(GstSplit, RefusesRatesWithoutAPositiveDivisorAndResultsOutOfRange) {
  EXPECT_EQ(gst::split_inclusive(100, -10000), std::nullopt);
  EXPECT_EQ(gst::split_inclusive(100, kMin), std::nullopt);
  EXPECT_EQ(gst::split_inclusive(kMax, -5000), std::nullopt);  // taxable would be twice the amount
  const auto large_rate = gst::split_inclusive(kMax, kMax);
  ASSERT_TRUE(large_rate);
  EXPECT_EQ(large_rate->taxable_minor + large_rate->tax_minor, kMax);
  const auto negative = gst::split_inclusive(-11800, 1800);
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->taxable_minor, -9999);  // truncation towards zero, as the integer rule is written
  EXPECT_EQ(negative->tax_minor, -1801);
}

TEST(GstSplit, ApportionsTheOddPaisaToCgst) {
  const auto intra = gst::apportion_tax(15, true);
  EXPECT_EQ(intra.cgst_minor, 8);
  EXPECT_EQ(intra.sgst_minor, 7);
  EXPECT_EQ(intra.igst_minor, 0);
  const auto inter = gst::apportion_tax(15, false);
  EXPECT_EQ(inter.cgst_minor + inter.sgst_minor, 0);
  EXPECT_EQ(inter.igst_minor, 15);
  const auto low = gst::apportion_tax(kMin, true);
  EXPECT_EQ(low.cgst_minor + low.sgst_minor, kMin);
}

}  // namespace
}  // namespace orvo::testing
