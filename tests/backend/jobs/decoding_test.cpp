// How the job commands read their request records, and the texts the page gets for a malformed one.

#include "jobs/support.hpp"

namespace orvo::testing {
namespace {

// Sends job commands malformed requests and compares the full error text, then sends unusual but
// valid shapes and reads the stored job back. Two layers are covered: the named arguments of a
// command, such as `jobId` or `request`, and the fields inside the request record. Because whole
// texts are compared, both the wording and the choice of which problem is named first are fixed
// here. Where a request has several faults, the expected text names just one of them.
class JobsDecodingTest : public JobsTest {};

struct Case {
  std::string command;
  Json arguments;
  std::string expected;  // the detail after "invalid args `request` for command `{command}`: "
};

// Takes its record by value, so the caller's copy keeps the key and calls can be nested to drop
// several keys.
Json without(Json base, const std::string& key) {
  base.erase(key);
  return base;
}

// No command that opens the database may be added to this test: its last check relies on the
// working database file not existing yet.
TEST_F(JobsDecodingTest, MalformedRequestsAreRefusedWithTheirExactTexts) {
  Json ill_typed_in_send_order = Json::object();
  ill_typed_in_send_order["phone"] = 5;  // sent first, but "brand" sorts first
  ill_typed_in_send_order["brand"] = 6;

  // The rows also fix the order of checks. For `update_job` the `jobId` is judged before the
  // card's own fields: with `jobId` "1" and `brand` 2 the text is about "1", although "brand"
  // sorts first, and without `jobId` and `phone` it is `jobId` that is named. `update_job` refuses
  // any array as a sequence, while the other records judge an array by its length, with one
  // wording for too short (1 of 2) and another for too long (3 of 2).
  const std::vector<Case> cases = {
      {"create_job", without(intake(), "priority"), "missing field `priority`"},
      {"create_job", without(without(intake(), "customerName"), "phone"), "missing field `customerName`"},
      {"create_job", without(without(intake(), "phone"), "priority"), "missing field `phone`"},
      {"create_job", ill_typed_in_send_order, "invalid type: integer `6`, expected a string"},
      {"create_job", intake({{"brand", true}, {"phone", 5}}), "invalid type: boolean `true`, expected a string"},
      // A wrong type is named before any missing key.
      {"create_job", {{"brand", 1}}, "invalid type: integer `1`, expected a string"},
      {"create_job", intake({{"customerName", nullptr}}), "invalid type: null, expected a string"},
      {"create_job", intake({{"estimatedCostMinor", 12.5}}), "invalid type: floating point `12.5`, expected i64"},
      {"create_job", intake({{"estimatedCostMinor", "1250"}}), "invalid type: string \"1250\", expected i64"},
      {"create_job", Json::array({"a", "b"}), "invalid length 2, expected struct NewJobRequest with 15 elements"},
      {"create_job", Json("job"), "invalid type: string \"job\", expected struct NewJobRequest"},
      {"update_job", Json::array({1}), "invalid type: sequence, expected struct UpdateJobRequest"},
      {"update_job", {{"jobId", 1}}, "missing field `customerName`"},
      {"update_job", without(intake(), "phone"), "missing field `jobId`"},
      {"update_job", intake({{"jobId", "1"}, {"brand", 2}}), "invalid type: string \"1\", expected i64"},
      {"update_job", intake({{"jobId", 1}, {"brand", 2}}), "invalid type: integer `2`, expected a string"},
      {"update_job_status", Json::array({1}),
       "invalid length 1, expected struct UpdateJobStatusRequest with 2 elements"},
      {"update_job_status", Json::array({1, "ready", 3}), "invalid length 3, expected fewer elements in array"},
      {"update_job_status", {{"jobId", 1}}, "missing field `status`"},
      {"update_workshop",
       {{"jobId", 1}, {"labourChargeMinor", 0}, {"timeSpentMinutes", 0}},
       "missing field `warrantyDays`"},
      {"update_workshop", Json::array({1}), "invalid length 1, expected struct WorkshopUpdateRequest with 8 elements"},
      {"add_service_note", Json(nullptr), "invalid type: null, expected struct AddServiceNoteRequest"},
      {"add_service_note", Json::array({1}), "invalid length 1, expected struct AddServiceNoteRequest with 2 elements"},
      {"update_service_note", {{"jobId", 1}, {"body", "x"}}, "missing field `noteId`"},
      {"update_service_note", Json::array({1, 2}),
       "invalid length 2, expected struct UpdateServiceNoteRequest with 3 elements"},
      {"add_outsource_record", Json::array({1}),
       "invalid length 1, expected struct NewOutsourceRecord with 9 elements"},
      {"add_outsource_record", Json(true), "invalid type: boolean `true`, expected struct NewOutsourceRecord"},
  };
  for (const auto& c : cases) {
    Json arguments = {{"request", c.arguments}};
    if (c.command == "update_outsource_record") arguments["id"] = 1;
    // The command name and the fixed lead are added here, so a row holds the part that differs;
    // the dumped arguments identify the failing row.
    EXPECT_EQ(error(c.command, arguments), "invalid args `request` for command `" + c.command + "`: " + c.expected)
        << c.command << " " << dump_json(c.arguments);
  }
  // None of them reached the database.
  EXPECT_FALSE(std::filesystem::exists(working_db()));
}

// These faults lie in the command's own arguments, outside any request record, so the text names
// the argument itself instead of `request`.
TEST_F(JobsDecodingTest, ArgumentKeysAreCheckedInOrder) {
  const std::vector<std::pair<std::string, Json>> cases = {
      {"invalid args `jobId` for command `get_job_detail`: command get_job_detail missing required key jobId",
       Json::object()},
      {"invalid args `jobId` for command `get_job_detail`: invalid type: floating point `12.5`, expected i64",
       {{"jobId", 12.5}}},
  };
  for (const auto& [expected, arguments] : cases) EXPECT_EQ(error("get_job_detail", arguments), expected);
  // A key that is present with null is a wrong type, not a missing key.
  EXPECT_EQ(error("search_jobs", {{"term", nullptr}}),
            "invalid args `term` for command `search_jobs`: invalid type: null, expected a string");
  // With no arguments at all, the first one, `jobId`, is the one reported.
  EXPECT_EQ(error("set_job_warranty", Json::object()),
            "invalid args `jobId` for command `set_job_warranty`: command set_job_warranty missing required key jobId");
  // The valid `jobId` lets decoding go on to the second argument, which is then named.
  EXPECT_EQ(
      error("set_job_outsource", {{"jobId", 1}, {"outsourced", "yes"}}),
      "invalid args `outsourced` for command `set_job_outsource`: invalid type: string \"yes\", expected a boolean");
  // The request is present but empty, and still the text is about the absent `id`.
  EXPECT_EQ(error("update_outsource_record", {{"request", Json::object()}}),
            "invalid args `id` for command `update_outsource_record`: command update_outsource_record missing "
            "required key id");
}

TEST_F(JobsDecodingTest, ArrayFormsAndStrayKeysAreAccepted) {
  // Fifteen positions in declaration order; optional ones may hold null.
  const Json as_array = Json::array({"Ravi", "111", nullptr, nullptr, "Phone", "Acme", nullptr, nullptr, "Cracked",
                                     nullptr, nullptr, "high", 1250, nullptr, "ignored at intake"});
  const auto id = ok("create_job", {{"request", as_array}})["id"].get<std::int64_t>();
  // An array carries no names, so these checks tie positions to fields: 1 is `customerName`, 6
  // `brand`, 12 `priority`, 13 `estimatedCostMinor`, and the text at 15 is `addToInvoice`, which
  // intake drops.
  const Json job = detail(id);
  EXPECT_EQ(job["customerName"], "Ravi");
  EXPECT_EQ(job["brand"], "Acme");
  EXPECT_EQ(job["estimatedCostMinor"], 1250);
  EXPECT_EQ(job["priority"], "high");
  EXPECT_TRUE(job["addToInvoice"].is_null());

  // Stray keys, a jobId inside an intake, and a repeated key (the last value counts) change nothing.
  auto repeated = parse_json(R"({"customerName":"First","customerName":"Second","phone":"222","deviceType":"Tab",)"
                             R"("issueDescription":"x","priority":"normal","jobId":99,"estimatedCost":5})");
  // The record is parsed from text because a Json value built in code cannot hold the same key
  // twice. The assertion ends the test before an empty result would be dereferenced below.
  ASSERT_TRUE(repeated);
  const Json second = detail(ok("create_job", {{"request", *repeated}})["id"].get<std::int64_t>());
  EXPECT_EQ(second["customerName"], "Second");
  // `estimatedCost` is a stray key, not `estimatedCostMinor`, so its 5 must not turn up as the
  // estimate.
  EXPECT_TRUE(second["estimatedCostMinor"].is_null());

  // The smaller records also accept arrays, read by position: here the job id, then the status.
  ok("update_job_status", {{"request", Json::array({id, "ready"})}});
  EXPECT_EQ(detail(id)["status"], "ready");
  ok("update_workshop", {{"request", Json::array({id, "Board", nullptr, nullptr, "Anu", -100, 30, 7})}});
  // The sixth of the eight positions is the labour charge, and a negative amount is stored
  // unchanged.
  EXPECT_EQ(job_column(id, "labour_charge_minor"), -100);
  ok("add_service_note", {{"request", Json::array({id, "called"})}});
  EXPECT_EQ(detail(id)["notes"][0]["body"], "called");
}

}  // namespace
}  // namespace orvo::testing
