// Finding jobs and reading one: the job list, placeholder jobs of direct sales, the detail record.

#include "jobs/support.hpp"

namespace orvo::testing {
namespace {

// Checks which jobs the search and the recycled list return, in what order, and what one job's
// detail record holds. Jobs come in through the intake command, and SQL is used where a test needs
// a stored state the intake would not produce, such as an untrimmed device type or many dated
// rows. List answers are mostly reduced to their job numbers, so one matcher checks both the
// selection and the order.
class JobsSearchTest : public JobsTest {
 protected:
  // Keeps the order of the rows, because ElementsAre fails on a wrong order as well as on a wrong
  // set.
  std::vector<std::string> numbers(const Json& rows) {
    std::vector<std::string> found;
    for (const auto& row : rows) found.push_back(row["jobNumber"].get<std::string>());
    return found;
  }
  std::vector<std::string> search(const std::string& term) { return numbers(ok("search_jobs", {{"term", term}})); }
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(JobsSearchTest, TheTermIsLookedForInNumberNamePhoneAndSerial) {
  take_in({{"customerName", "Asha"}, {"phone", "9876543210"}, {"serialNumber", "SN-A1"}});  // JOB-00001
  take_in({{"customerName", "Ravi"}, {"phone", "9123"}});                                   // JOB-00002
  take_in({{"customerName", "Meena"}, {"phone", "555 76543"}, {"serialNumber", "XY"}});     // JOB-00003

  // "7654" sits inside both 9876543210 and 555 76543, so a match may start anywhere in the phone
  // number. The later job comes first.
  EXPECT_THAT(search("7654"), ElementsAre("JOB-00003", "JOB-00001"));
  EXPECT_THAT(search("job-00002"), ElementsAre("JOB-00002"));
  EXPECT_THAT(search("sn-a"), ElementsAre("JOB-00001"));
  EXPECT_THAT(search("  meena\t"), ElementsAre("JOB-00003"));
  // The underscore stands for one character, so "Ra_i" finds Ravi, and a lone percent sign matches
  // every job. Wildcards typed into the term keep their SQL LIKE meaning.
  EXPECT_THAT(search("Ra_i"), ElementsAre("JOB-00002"));
  EXPECT_THAT(search("%"), ElementsAre("JOB-00003", "JOB-00002", "JOB-00001"));
  // The no-break space is trimmed like any other blank, which leaves an empty term, and an empty
  // term lists the jobs without filtering.
  EXPECT_THAT(search(" \u00a0 "), ElementsAre("JOB-00003", "JOB-00002", "JOB-00001"));
  EXPECT_THAT(search("nobody"), IsEmpty());
  // A letter outside A-Z matches only itself.
  take_in({{"customerName", "Ärger"}, {"phone", "4"}});
  EXPECT_THAT(search("ärger"), IsEmpty());
  EXPECT_THAT(search("Ärger"), ElementsAre("JOB-00004"));
}

TEST_F(JobsSearchTest, ListsHoldTheHundredNewestLiveJobsNewestFirst) {
  // This job brings in the customer with id 1, which the bulk rows below refer to.
  take_in();
  // Adds BULK-002 to BULK-130, each one minute later than the one before, so a higher number means
  // a newer job.
  exec(
      "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 130) "
      "INSERT INTO jobs(job_number, customer_id, device_type, issue_description, created_at) "
      "SELECT printf('BULK-%03d', i), 1, 'Phone', 'x', datetime('2030-01-01', '+' || i || ' minutes') FROM n");
  exec("UPDATE jobs SET deleted_at = CURRENT_TIMESTAMP WHERE job_number = 'BULK-130'");
  const auto rows = search("");
  ASSERT_EQ(rows.size(), 100u);
  // With BULK-130 recycled, the newest live job is BULK-129. A hundred rows counted down from
  // there end at BULK-030, since 129 - 30 + 1 = 100; a recycled job therefore takes up no place in
  // the limit.
  EXPECT_EQ(rows.front(), "BULK-129");
  EXPECT_EQ(rows.back(), "BULK-030");
}

TEST_F(JobsSearchTest, PlaceholderJobsAreLeftOutOfListsWhateverTheirSpacingAndCase) {
  struct Case {
    std::string device_type;
    bool placeholder;
  };
  // Blanks at the ends and letter case are ignored, but the inside must match exactly: two spaces,
  // a hyphen or a plural "s" makes it an ordinary job.
  const std::vector<Case> cases = {
      {"Direct Sale", true},   {"direct sale", true},  {"  DIRECT sale  ", true}, {"DiReCt SaLe", true},
      {"Direct  Sale", false}, {"Direct-Sale", false}, {"Direct Sales", false},   {"Laptop", false},
  };
  for (const auto& c : cases) {
    const auto id = take_in({{"customerName", "Walk-in " + c.device_type}, {"phone", c.device_type}});
    // The intake trims the device type, so place the stored text directly to test it as the rule reads it.
    exec("UPDATE jobs SET device_type = '" + c.device_type + "' WHERE id = " + std::to_string(id));

    EXPECT_EQ(search("Walk-in " + c.device_type).size(), c.placeholder ? 0u : 1u) << c.device_type;
    ok("recycle_job", {{"jobId", id}});
    // The job is recycled at this point, and earlier ones were deleted at the end of their round,
    // so the list holds one row for an ordinary job and none for a placeholder.
    EXPECT_EQ(numbers(ok("recycled_jobs")).size() == 1, !c.placeholder) << c.device_type;
    ok("restore_job", {{"jobId", id}});
    // Reading one job by id always answers it.
    EXPECT_EQ(detail(id)["deviceType"], c.device_type);
    exec("DELETE FROM jobs WHERE id = " + std::to_string(id));
  }
}

TEST_F(JobsSearchTest, TheDeviceSummaryJoinsBrandModelAndType) {
  struct Case {
    Json brand;
    Json model;
    std::string device;
  };
  // The results follow from joining brand, model and type with single spaces, a null counting as
  // empty, and trimming only the ends. HP without a model thus keeps two spaces in the middle,
  // while a missing brand leaves no space at the front.
  const std::vector<Case> cases = {
      {"HP", "X1", "HP X1 Laptop"}, {"HP", nullptr, "HP  Laptop"}, {nullptr, "X1", "X1 Laptop"},
      {nullptr, nullptr, "Laptop"}, {"", nullptr, "Laptop"},       {" HP ", "X1", "HP  X1 Laptop"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Each case gets its own phone number, 700 to 705, so the search finds just that case's job.
    const std::string phone = "70" + std::to_string(i);
    take_in({{"phone", phone}, {"brand", cases[i].brand}, {"model", cases[i].model}});
    const Json rows = ok("search_jobs", {{"term", phone}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["device"], cases[i].device) << dump_json(cases[i].brand) << " " << dump_json(cases[i].model);
  }
}

TEST_F(JobsSearchTest, AJobListRowAndAJobDetailHoldEveryKeyInOrder) {
  const auto id = take_in();
  const Json rows = ok("search_jobs", {{"term", ""}});
  ASSERT_EQ(rows.size(), 1u);
  std::vector<std::string> row_keys;
  for (const auto& [key, value] : rows[0].items()) row_keys.push_back(key);
  // The order of the keys is part of what is checked, so adding, removing or moving a key in the
  // answer means changing this list too.
  EXPECT_THAT(row_keys, ElementsAre("id", "jobNumber", "customerName", "phone", "device", "issueDescription", "status",
                                    "priority", "receivedAt"));

  const Json job = detail(id);
  std::vector<std::string> keys;
  for (const auto& [key, value] : job.items()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("id", "jobNumber", "customerName", "phone", "email", "address", "deviceType", "brand",
                                "model", "serialNumber", "issueDescription", "accessories", "conditionNotes", "status",
                                "priority", "estimatedCostMinor", "receivedAt", "promisedAt", "notes", "invoiceNumber",
                                "warrantyDays", "warrantyExpiresAt", "addToInvoice"));
  // Keys without a value are present and null, not left out, so a reader of the record can count
  // on finding them.
  for (const char* key : {"email", "address", "brand", "model", "serialNumber", "accessories", "conditionNotes",
                          "estimatedCostMinor", "promisedAt", "invoiceNumber", "warrantyExpiresAt", "addToInvoice"})
    EXPECT_TRUE(job[key].is_null()) << key;
  EXPECT_EQ(job["notes"], Json::array());
  EXPECT_EQ(job["warrantyDays"], 0);
  EXPECT_EQ(job["receivedAt"], rows[0]["receivedAt"]);
  // SQLite's datetime() returns its normal form, "YYYY-MM-DD HH:MM:SS". Equality shows that the
  // text is already stored that way, without a "T" or a zone suffix.
  EXPECT_TRUE(scalar("SELECT received_at = datetime(received_at) FROM jobs") == 1) << "a UTC database timestamp";

  invoice(id, 1000, "unpaid");
  EXPECT_EQ(detail(id)["invoiceNumber"], "INV-" + std::to_string(id));
  EXPECT_EQ(error("get_job_detail", {{"jobId", 999}}), "Invalid request: Job not found");
}

TEST_F(JobsSearchTest, HostileTextIsStoredAndReturnedExactly) {
  const std::string name = "O'Brien \"Jr\"; DROP TABLE jobs; --";
  const std::string brand = "<img src=x onerror=alert(1)>&amp;";
  const std::string serial = "100%_off\\'";
  std::string big_note;
  while (big_note.size() < 100 * 1024) big_note += "Note ✓ 'quoted' \"double\" %_ <b>bold</b> \\ ";
  // The closing marker makes a cut-off note visible: the text is over 100 KiB long, and losing
  // even its last characters fails the comparison.
  big_note += "end";
  const auto id =
      take_in({{"customerName", name}, {"brand", brand}, {"serialNumber", serial}, {"conditionNotes", big_note}});
  ok("add_service_note", {{"request", {{"jobId", id}, {"body", big_note}}}});

  const Json job = detail(id);
  EXPECT_EQ(job["customerName"], name);
  EXPECT_EQ(job["brand"], brand);
  EXPECT_EQ(job["serialNumber"], serial);
  EXPECT_EQ(job["conditionNotes"], big_note);
  EXPECT_EQ(job["notes"][0]["body"], big_note);

  EXPECT_THAT(search("O'Brien \"Jr\""), ElementsAre("JOB-00001"));
  // The stored name has a double quote before the semicolon, not a single one, so nothing matches.
  // The term is handled as plain text, and the count at the end shows that the table still stands.
  EXPECT_THAT(search("'; DROP TABLE jobs; --"), IsEmpty());
  EXPECT_THAT(search("0%_o"), ElementsAre("JOB-00001"));
  EXPECT_EQ(scalar("SELECT count(*) FROM jobs"), 1);
}

}  // namespace
}  // namespace orvo::testing
