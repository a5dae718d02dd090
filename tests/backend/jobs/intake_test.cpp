// Taking in a device: the job number from the settings, the customer by phone, all in one transaction.

#include "jobs/support.hpp"

namespace orvo::testing {
namespace {

// Takes in devices under varying settings, customers and texts, and checks the job number, the
// stored card, the customer row and the counter that follows. An intake reads the prefix and
// counter from the settings, finds or adds the customer by phone, stores the job and advances the
// counter. The failure cases therefore look at jobs, customers and counter together, since a
// partial write to one of them would be a broken transaction.
class JobsIntakeTest : public JobsTest {
 protected:
  void SetUp() override { ok("get_settings"); }  // creates the working database

  void set_setting(const std::string& key, const std::string& value) {
    ok("save_settings", {{"settings", Json::array({{{"key", key}, {"value", value}}})}});
  }
  // Read straight from the table, where the value is text, so callers compare it with strings such
  // as "2".
  Json counter() { return scalar("SELECT value FROM settings WHERE key = 'job_next_number'"); }
  Json count(const std::string& table) { return scalar("SELECT count(*) FROM " + table); }
};

TEST_F(JobsIntakeTest, NumbersComeFromThePrefixAndTheCounter) {
  struct Case {
    std::string prefix;
    std::string next;
    std::string number;
    std::string next_after;
  };
  // The prefix loses its outer blanks, the no-break space included, and an empty one still leaves
  // the dash. The number is padded to at least five digits, so 7 becomes 00007 and 123456 keeps
  // its six. Leading blanks are skipped and reading stops at the first character that is no digit:
  // "12abc" gives 12 and leaves 13. The last row is the largest usable counter, because its
  // successor still fits in 64 bits.
  const std::vector<Case> cases = {
      {"JOB", "1", "JOB-00001", "2"},
      {" \t WS\u00a0\n", "7", "WS-00007", "8"},
      {"", "3", "-00003", "4"},
      {"JOB", "99999", "JOB-99999", "100000"},
      {"JOB", "123456", "JOB-123456", "123457"},
      {"JOB", "12abc", "JOB-00012", "13"},
      {"JOB", "7.9", "JOB-00007", "8"},
      {"JOB", "  42", "JOB-00042", "43"},
      {"JOB", "9223372036854775806", "JOB-9223372036854775806", "9223372036854775807"},
  };
  int phone = 0;
  for (const auto& c : cases) {
    set_setting("job_prefix", c.prefix);
    set_setting("job_next_number", c.next);
    // A new phone for each case gives each job a customer of its own.
    const Json created = ok("create_job", {{"request", intake({{"phone", std::to_string(++phone)}})}});
    EXPECT_EQ(created["jobNumber"], c.number) << c.prefix << " / " << c.next;
    EXPECT_EQ(detail(created["id"].get<std::int64_t>())["jobNumber"], c.number);
    EXPECT_EQ(counter(), c.next_after) << c.next;
  }
}

TEST_F(JobsIntakeTest, AnUnusableCounterRefusesTheIntakeAndChangesNothing) {
  // The e-mail is needed for the comparison below: joined with a NULL e-mail, the customer text
  // would be NULL and would hide a change.
  take_in({{"email", "asha@example.com"}});
  const Json customer_before = scalar("SELECT name || '|' || email || '|' || updated_at FROM customers");
  struct Case {
    std::string next;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"0", "Invalid request: Job next number must be at least 1"},
      {"-5", "Invalid request: Job next number must be at least 1"},
      {"abc", "Invalid request: Job next number must be at least 1"},
      {"", "Invalid request: Job next number must be at least 1"},
      // Advancing the largest 64-bit value would wrap around to numbers already handed out.
      {"9223372036854775807", "Invalid request: Job next number is too large"},
      {"99999999999999999999", "Invalid request: Job next number is too large"},
  };
  // Twenty digits exceed 64 bits and must be called too large; wrapping to a small or negative
  // number would give the wrong message or a number already used.
  for (const auto& c : cases) {
    set_setting("job_next_number", c.next);
    // Same phone with a new name and e-mail, and a new phone: neither customer change may survive.
    for (const Json& changes :
         {Json{{"customerName", "Renamed"}, {"email", "new@example.com"}}, Json{{"phone", "5550001"}}}) {
      EXPECT_EQ(error("create_job", {{"request", intake(changes)}}), c.message) << c.next;
      EXPECT_EQ(count("jobs"), 1);
      EXPECT_EQ(count("customers"), 1);
      EXPECT_EQ(scalar("SELECT name || '|' || email || '|' || updated_at FROM customers"), customer_before);
      // The counter keeps the unusable text exactly as it was saved; a refusal does not repair it.
      EXPECT_EQ(counter(), c.next);
    }
  }
}

TEST_F(JobsIntakeTest, ANumberAlreadyUsedFailsWithTheDatabaseErrorAndChangesNothing) {
  take_in();
  // The first intake took JOB-00001 and moved the counter to 2. Setting it back to 1 makes the
  // next intake build JOB-00001 again.
  set_setting("job_next_number", "1");
  // The first attempt would rename the known customer, the second would add a new one, so both
  // kinds of customer write are checked for rollback.
  EXPECT_EQ(error("create_job", {{"request", intake({{"customerName", "Renamed"}})}}),
            "Database error: UNIQUE constraint failed: jobs.job_number");
  EXPECT_EQ(error("create_job", {{"request", intake({{"phone", "5550001"}})}}),
            "Database error: UNIQUE constraint failed: jobs.job_number");
  EXPECT_EQ(count("jobs"), 1);
  EXPECT_EQ(count("customers"), 1);
  EXPECT_EQ(scalar("SELECT name FROM customers"), "Asha Rao");
  EXPECT_EQ(counter(), "1");
}

TEST_F(JobsIntakeTest, RequiredTextsAreCheckedInOrderBeforeAnythingIsWritten) {
  struct Case {
    Json changes;
    std::string message;
  };
  // Rows with two blank texts show the order: name before phone, phone before device type, device
  // type before issue. Wide Unicode blanks such as U+2003 and U+3000 count as blank too.
  const std::vector<Case> cases = {
      {{{"customerName", ""}, {"phone", " "}}, "Invalid request: Customer name is required"},
      {{{"customerName", "\u00a0\t\n\u2003"}}, "Invalid request: Customer name is required"},
      {{{"phone", "\r\n"}, {"deviceType", ""}}, "Invalid request: Phone is required"},
      {{{"deviceType", "  "}, {"issueDescription", ""}}, "Invalid request: Device type is required"},
      {{{"issueDescription", "\u3000"}}, "Invalid request: Issue description is required"},
  };
  for (const auto& c : cases) EXPECT_EQ(error("create_job", {{"request", intake(c.changes)}}), c.message);
  EXPECT_EQ(count("jobs"), 0);
  EXPECT_EQ(count("customers"), 0);
  EXPECT_EQ(counter(), "1");
}

TEST_F(JobsIntakeTest, TheJobCardStoresTrimmedKeyTextsAndTheRestAsSent) {
  const auto id = take_in({{"customerName", "  Asha Rao \t"},
                           {"phone", " 9876543210 "},
                           {"deviceType", "\tLaptop \u00a0"},
                           {"issueDescription", "\n No display "},
                           {"brand", " Dell "},
                           {"model", ""},
                           {"serialNumber", "SN 1 "},
                           {"accessories", " charger"},
                           {"conditionNotes", "scratched "},
                           {"priority", "URGENT "},
                           {"estimatedCostMinor", -250},
                           {"promisedAt", "2030-02-03"},
                           {"addToInvoice", "never stored at intake"}});
  const Json job = detail(id);
  EXPECT_EQ(job["jobNumber"], "JOB-00001");
  EXPECT_EQ(job["customerName"], "Asha Rao");
  EXPECT_EQ(job["phone"], "9876543210");
  EXPECT_EQ(job["deviceType"], "Laptop");
  EXPECT_EQ(job["issueDescription"], "No display");
  EXPECT_EQ(job["brand"], " Dell ");
  // An empty text stays an empty text and does not become null.
  EXPECT_EQ(job["model"], "");
  EXPECT_EQ(job["serialNumber"], "SN 1 ");
  EXPECT_EQ(job["accessories"], " charger");
  EXPECT_EQ(job["conditionNotes"], "scratched ");
  EXPECT_EQ(job["priority"], "URGENT ");
  EXPECT_EQ(job["estimatedCostMinor"], -250);
  EXPECT_EQ(job["promisedAt"], "2030-02-03");
  EXPECT_TRUE(job["addToInvoice"].is_null());
  EXPECT_EQ(job["status"], "received");
  EXPECT_EQ(job["warrantyDays"], 0);
  EXPECT_EQ(job_column(id, "service_source"), "in_house");
  EXPECT_TRUE(job_column(id, "deleted_at").is_null());
  // A customer created by an intake is marked as not added by hand.
  EXPECT_EQ(scalar("SELECT added_manually FROM customers"), 0);
}

TEST_F(JobsIntakeTest, TheCustomerIsFoundByPhoneAndRefreshed) {
  const auto first = take_in({{"email", "old@example.com"}, {"address", "Old Road"}});
  // An intake sends neither of these columns, so filling them here lets the end of the test show
  // that refreshing a customer leaves them alone.
  exec("UPDATE customers SET gstin = '29ABCDE1234F1Z5', added_manually = 1");

  // Same phone with blanks around it, a new name, no e-mail and an empty address.
  const auto second = take_in({{"customerName", "Asha R."}, {"phone", "  9876543210\t"}, {"address", ""}});
  EXPECT_EQ(count("customers"), 1);
  // Both jobs show the refreshed customer, the older one as well. The e-mail that was left out
  // keeps its old value, while the address sent as empty text overwrites the old one.
  for (auto id : {first, second}) {
    const Json job = detail(id);
    EXPECT_EQ(job["customerName"], "Asha R.");
    EXPECT_EQ(job["email"], "old@example.com");
    EXPECT_EQ(job["address"], "");
  }
  EXPECT_EQ(scalar("SELECT gstin || '|' || added_manually FROM customers"), "29ABCDE1234F1Z5|1");

  // An inner blank makes another phone, so another customer.
  take_in({{"phone", "98765 43210"}});
  EXPECT_EQ(count("customers"), 2);
}

}  // namespace
}  // namespace orvo::testing
