// Customers added by hand, their lists and search, and a customer's history.

#include "jobs/support.hpp"

namespace orvo::testing {
namespace {

// Sends customer commands through the dispatcher and compares the replies, and at times the table
// rows behind them, with exact values. Customers come into being in two ways: add stores one by
// hand, while take_in stores a job together with its customer. customer_of leads from such a job
// to the customer id that history needs. The phone ties the two ways together, so a test that
// wants separate customers must give each its own phone. Ids count from 1 within a test, and some
// checks rely on the order of the inserts.
class CustomersTest : public JobsTest {
 protected:
  Json add(const Json& request) { return ok("create_customer", {{"request", request}}); }
  // Keeps the order of the reply, so ElementsAre on the result also checks the sorting.
  std::vector<std::string> names(const Json& customers) {
    std::vector<std::string> found;
    for (const auto& customer : customers) found.push_back(customer["name"].get<std::string>());
    return found;
  }
  Json history(std::int64_t customer_id) { return ok("customer_history", {{"customerId", customer_id}}); }
  std::int64_t customer_of(std::int64_t job_id) { return job_column(job_id, "customer_id").get<std::int64_t>(); }
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(CustomersTest, ACustomerIsCheckedStoredAsSentAndAnsweredInFull) {
  const std::string gstin_message = "Invalid request: GSTIN must contain exactly 15 capital letters and numbers";
  const std::string required = "Invalid request: Customer name and phone are required";
  struct Case {
    Json request;
    std::string message;
  };
  // The GSTIN is neither trimmed nor capitalised before its check: the trailing space makes 16
  // characters and is refused. Name and phone count as missing when only white space is left, a
  // no-break space included.
  const std::vector<Case> cases = {
      {{{"name", "A"}, {"phone", "1"}, {"gstin", "29abcde1234f1z5"}}, gstin_message},
      {{{"name", "A"}, {"phone", "1"}, {"gstin", "29ABCDE1234F1Z5 "}}, gstin_message},
      {{{"name", "A"}, {"phone", "1"}, {"gstin", "29ABCDE1234F1Z"}}, gstin_message},
      {{{"name", "A"}, {"phone", "1"}, {"gstin", "29ABCDE1234F1É"}}, gstin_message},  // 15 bytes, not ASCII
      {{{"name", ""}, {"phone", "1"}, {"gstin", "bad"}}, gstin_message},              // the GSTIN is checked first
      {{{"name", " \u00a0"}, {"phone", "1"}}, required},
      {{{"name", "A"}, {"phone", "\t"}}, required},
  };
  for (const auto& c : cases) EXPECT_EQ(error("create_customer", {{"request", c.request}}), c.message);
  EXPECT_EQ(error("create_customer", {{"request", {{"phone", "1"}}}}),
            "invalid args `request` for command `create_customer`: missing field `name`");
  // A request may also be an array of fields by position, but then all six must be there, as in
  // Lata's below.
  EXPECT_EQ(error("create_customer", {{"request", Json::array({"A", "1"})}}),
            "invalid args `request` for command `create_customer`: invalid length 2, expected struct "
            "NewCustomerRequest with 6 elements");
  // None of the nine refused requests left a row behind.
  EXPECT_EQ(scalar("SELECT count(*) FROM customers"), 0);

  // Only name and phone are trimmed. The email keeps its spaces, and the empty address stays an
  // empty string instead of turning into null.
  const Json customer = add({{"name", "  Kumar Traders "},
                             {"phone", " 044-1234 "},
                             {"email", " k@example.com "},
                             {"address", ""},
                             {"gstin", "33ABCDE1234F1Z5"},
                             {"placeOfSupply", "Tamil Nadu"}});
  EXPECT_EQ(customer, (Json{{"id", 1},
                            {"name", "Kumar Traders"},
                            {"phone", "044-1234"},
                            {"email", " k@example.com "},
                            {"address", ""},
                            {"gstin", "33ABCDE1234F1Z5"},
                            {"placeOfSupply", "Tamil Nadu"}}));
  // The fifth element is the GSTIN. An empty one passes the 15-character rule and comes back as
  // "", while a null field comes back as null.
  const Json plain = add(Json::array({"Lata", "2", nullptr, nullptr, "", nullptr}));
  EXPECT_EQ(plain["gstin"], "");
  EXPECT_TRUE(plain["email"].is_null());
  EXPECT_TRUE(plain["placeOfSupply"].is_null());
  EXPECT_TRUE(scalar("SELECT gstin IS NULL FROM customers WHERE phone = '044-1234'") == 0);
}

// The padded phone and the new name still reach the intake's customer, so the trimmed phone
// decides who is replaced. The intake sets email and address so that their clearing can be seen.
TEST_F(CustomersTest, AddingByHandReplacesACustomerFromAnIntakeAndListsIt) {
  const auto job = take_in({{"email", "asha@example.com"}, {"address", "MG Road"}});
  // A customer known only from an intake is left out of this list, though search does find one.
  EXPECT_THAT(ok("list_customers"), IsEmpty());

  const Json customer = add({{"name", "Asha Rao Kumar"}, {"phone", " 9876543210 "}, {"gstin", "29ABCDE1234F1Z5"}});
  EXPECT_EQ(customer["id"], customer_of(job));
  EXPECT_TRUE(customer["email"].is_null()) << "fields not sent are cleared";
  EXPECT_TRUE(customer["address"].is_null());
  EXPECT_EQ(detail(job)["customerName"], "Asha Rao Kumar");
  EXPECT_EQ(ok("list_customers"), Json::array({customer}));

  // A later intake refreshes the details but never the manual mark.
  take_in({{"customerName", "Asha"}});
  EXPECT_THAT(names(ok("list_customers")), ElementsAre("Asha"));
  // Two intakes and one entry by hand with the same phone share a single row.
  EXPECT_EQ(scalar("SELECT count(*) FROM customers"), 1);
}

TEST_F(CustomersTest, ListsAndSearchAreOrderedByNameIgnoringCase) {
  for (const char* name : {"bala", "Anu", "Chitra", "arun", "100% Mobiles", "B_x"})
    add({{"name", name}, {"phone", name}});
  take_in({{"customerName", "Abe from an intake"}, {"phone", "99"}});

  // "B_x" comes before "bala" because an underscore sorts before a lower-case "a"; folding to
  // capitals would swap them.
  EXPECT_THAT(names(ok("list_customers")), ElementsAre("100% Mobiles", "Anu", "arun", "B_x", "bala", "Chitra"));
  EXPECT_THAT(names(ok("search_customers", {{"term", "A"}})),
              ElementsAre("Abe from an intake", "Anu", "arun", "bala", "Chitra"));
  EXPECT_THAT(names(ok("search_customers", {{"term", " BAL "}})), ElementsAre("bala"));
  // The name has a space between "%" and "M", so the term matches only because % works as a
  // wildcard.
  EXPECT_THAT(names(ok("search_customers", {{"term", "0%M"}})), ElementsAre("100% Mobiles"));
  // The underscore stands for any one character after a "b": "bi" in Mobiles, "be" in Abe, "b_"
  // and "ba".
  EXPECT_THAT(names(ok("search_customers", {{"term", "b_"}})),
              ElementsAre("100% Mobiles", "Abe from an intake", "B_x", "bala"));
  EXPECT_THAT(ok("search_customers", {{"term", "99"}}), IsEmpty()) << "only names are searched";

  // This makes 17 customers. A blank term matches them all but the reply stops at 12: seven
  // earlier names, then Zed 0 to Zed 4.
  for (int i = 0; i < 10; ++i) add({{"name", "Zed " + std::to_string(i)}, {"phone", "z" + std::to_string(i)}});
  const Json first_twelve = ok("search_customers", {{"term", "  "}});
  ASSERT_EQ(first_twelve.size(), 12u);
  EXPECT_EQ(first_twelve[0]["name"], "100% Mobiles");
  EXPECT_EQ(first_twelve[11]["name"], "Zed 4");
}

TEST_F(CustomersTest, AHistoryHoldsOnlyThatCustomersOwnJobs) {
  // Another customer's job number, name, phone and serial contain this customer's phone "1234".
  const auto mine_old = take_in({{"customerName", "Asha"}, {"phone", "1234"}});
  const auto mine_new = take_in({{"customerName", "Asha"}, {"phone", "1234"}, {"deviceType", "Phone"}});
  take_in({{"customerName", "Shop 1234"}, {"phone", "991234"}, {"serialNumber", "SN1234"}});
  // Read as a LIKE pattern, this phone would match "1234": the underscore takes the 2 and the
  // percent sign the 4.
  take_in({{"customerName", "Wild"}, {"phone", "1_3%"}});
  // Job 3 is the third intake above, the one of Shop 1234.
  exec("UPDATE jobs SET job_number = 'JOB-1234' WHERE id = 3");
  // Intakes made in quick succession can share a second, so a set date gives the newest-first
  // order and lastVisitAt a known answer.
  exec("UPDATE jobs SET received_at = '2030-01-02 03:04:05' WHERE id = " + std::to_string(mine_new));

  const auto asha = customer_of(mine_old);
  const Json found = history(asha);
  std::vector<std::string> keys;
  for (const auto& [key, value] : found.items()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("customer", "visitCount", "totalSpentMinor", "lastVisitAt", "jobs"));
  EXPECT_EQ(found["customer"]["phone"], "1234");
  EXPECT_EQ(found["visitCount"], 2);
  EXPECT_EQ(found["lastVisitAt"], "2030-01-02 03:04:05");
  std::vector<std::int64_t> job_ids;
  for (const auto& row : found["jobs"]) job_ids.push_back(row["id"].get<std::int64_t>());
  EXPECT_EQ(job_ids, (std::vector<std::int64_t>{mine_new, mine_old}));
  EXPECT_EQ(found["jobs"][0]["device"], "Phone");
  // A phone holding LIKE wildcards finds nothing else either.
  EXPECT_EQ(history(customer_of(4))["jobs"].size(), 1u);
}

// Four jobs share one customer, and each figure leaves out different ones. Visits skip the
// recycled job (3), the job list also skips the direct sale (2), and the spend skips only the
// unpaid invoice: 1000 + 250 + 40 = 1290.
TEST_F(CustomersTest, AHistoryCountsVisitsSpendAndPlaceholderJobs) {
  const auto repair = take_in({{"phone", "1"}});
  const auto recycled = take_in({{"phone", "1"}});
  const auto direct_sale = take_in({{"phone", "1"}, {"deviceType", "Direct Sale"}});
  invoice(repair, 1000, "paid");
  invoice(recycled, 250, "paid");
  invoice(direct_sale, 40, "paid");
  invoice(take_in({{"phone", "1"}}), 9999, "unpaid");
  // The recycled job gets by far the latest date, so lastVisitAt would show it if recycled jobs
  // counted.
  exec("UPDATE jobs SET received_at = '2031-01-01 00:00:00' WHERE id = " + std::to_string(recycled));
  ok("recycle_job", {{"jobId", recycled}});

  const Json found = history(customer_of(repair));
  EXPECT_EQ(found["visitCount"], 3) << "the placeholder job is a visit; the recycled one is not";
  EXPECT_EQ(found["totalSpentMinor"], 1290) << "paid invoices of every job, the recycled one too";
  EXPECT_NE(found["lastVisitAt"], "2031-01-01 00:00:00");
  ASSERT_EQ(found["jobs"].size(), 2u);
  EXPECT_EQ(found["jobs"][1]["id"], repair);

  // A customer without jobs gets zeros, a null date and an empty array, whereas an unknown id is
  // an error.
  const Json lonely = history(add({{"name", "New"}, {"phone", "2"}})["id"].get<std::int64_t>());
  EXPECT_EQ(lonely["visitCount"], 0);
  EXPECT_EQ(lonely["totalSpentMinor"], 0);
  EXPECT_TRUE(lonely["lastVisitAt"].is_null());
  EXPECT_EQ(lonely["jobs"], Json::array());

  EXPECT_EQ(error("customer_history", {{"customerId", 999}}), "Database error: Query returned no rows");
}

}  // namespace
}  // namespace orvo::testing
