// The value sets the page offers from lists of its own, held to the lists it is tried on too
// (tests/frontend/domain/value-sets.test.js), so that the two languages know the same values.

#include <gmock/gmock.h>

#include <fstream>

#include "core/gst.hpp"
#include "core/json.hpp"
#include "repositories/billing/billing.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::testing {
namespace {

Json value_sets() {
  std::ifstream file(ORVO_VALUE_SETS_PATH);
  return Json::parse(file);
}

template <class As, class Value, std::size_t N>
std::vector<As> listed(const std::array<Value, N>& values) {
  return {values.begin(), values.end()};
}

TEST(ValueSets, TheBackEndKnowsTheSharedValuesInTheirOrder) {
  const Json sets = value_sets();
  std::vector<std::string> statuses;
  for (const auto& status : repositories::jobs::kJobStatuses) statuses.emplace_back(status.text);
  EXPECT_EQ(statuses, sets.at("jobStatuses"));
  EXPECT_EQ(listed<std::int64_t>(gst::kListedRatesBasisPoints), sets.at("gstRatesBasisPoints"));
  EXPECT_EQ(listed<std::string>(repositories::invoices::kDocumentTypes), sets.at("documentTypes"));
}

}  // namespace
}  // namespace orvo::testing
