// The GST split and the division of a tax, tried on the cases the page's money module is tried on too, so
// that the two languages give the same paise for the same figures.

#include <gtest/gtest.h>

#include <fstream>

#include "core/gst.hpp"
#include "core/json.hpp"

namespace orvo::testing {
namespace {

Json money_cases() {
  std::ifstream file(ORVO_MONEY_CASES_PATH);
  return Json::parse(file);
}

TEST(MoneyCases, TheInclusiveSplitGivesTheSharedFigures) {
  const Json cases = money_cases();
  for (const Json& entry : cases.at("inclusiveSplit")) {
    SCOPED_TRACE(entry.dump());
    const auto split =
        gst::split_inclusive(entry["amountMinor"].get<std::int64_t>(), entry["rateBasisPoints"].get<std::int64_t>());
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->taxable_minor, entry["taxableMinor"].get<std::int64_t>());
    EXPECT_EQ(split->tax_minor, entry["taxMinor"].get<std::int64_t>());
  }
}

TEST(MoneyCases, TheTaxDividesAsTheSharedFiguresSay) {
  const Json cases = money_cases();
  for (const Json& entry : cases.at("apportionTax")) {
    SCOPED_TRACE(entry.dump());
    const auto parts = gst::apportion_tax(entry["taxMinor"].get<std::int64_t>(), !entry["interState"].get<bool>());
    EXPECT_EQ(parts.cgst_minor, entry["cgstMinor"].get<std::int64_t>());
    EXPECT_EQ(parts.sgst_minor, entry["sgstMinor"].get<std::int64_t>());
    EXPECT_EQ(parts.igst_minor, entry["igstMinor"].get<std::int64_t>());
  }
}

}  // namespace
}  // namespace orvo::testing
