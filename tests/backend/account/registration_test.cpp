// Owner registration: validation order and texts, the stored business profile, and all-or-nothing storage.

#include "test_support.hpp"

namespace orvo::testing {
namespace {

// A request that passes with GST off. It leaves out gstin and businessState, which may be missing,
// and sends null for the optional texts; the tests change one or two fields of a copy.
Json valid_request() {
  return {{"ownerName", "Asha Menon"}, {"firmName", "Menon Mobile Care"},
          {"tagline", nullptr},        {"address", "12 MG Road\nKochi"},
          {"phone", "9847000000"},     {"email", nullptr},
          {"username", "owner"},       {"password", ""},
          {"logoData", nullptr},       {"gstEnabled", false}};
}

class RegistrationTest : public BackendTest {
 protected:
  std::string register_error(const Json& request) { return error("register_owner", {{"request", request}}); }
  // The stored value of a key, or null when no row has it.
  Json setting(const std::string& key) {
    auto connection = raw_db();
    // The outer value tells whether the query ran, the inner one whether a row was found. A failed
    // query fails the test and then reads as null.
    auto value = sqlite::query_optional(connection, "SELECT value FROM settings WHERE key=?1", sqlite::first_text, key);
    EXPECT_TRUE(value) << value.error().display();
    return value && *value ? Json(**value) : Json(nullptr);
  }
  bool setting_exists(const std::string& key) { return !setting(key).is_null(); }
  // Counts inactive rows as well, unlike is_registered.
  Json owner_rows() { return scalar("SELECT COUNT(*) FROM users"); }
};

TEST_F(RegistrationTest, IsRegisteredFollowsTheActiveOwnerRow) {
  EXPECT_EQ(ok("is_registered"), false);
  EXPECT_EQ(ok("register_owner", {{"request", valid_request()}}), Json(nullptr));
  EXPECT_EQ(ok("is_registered"), true);

  // Only an active row makes an owner, as in a database brought back from elsewhere.
  raw_db().execute_batch("UPDATE users SET active=0");
  // The row is still in the table, so the command must look at its active flag and not merely for
  // a row.
  EXPECT_EQ(ok("is_registered"), false);
}

TEST_F(RegistrationTest, RefusesTheFirstBlankRequiredTextInOrder) {
  // Besides ASCII white space this holds a no-break space and an ideographic space, so a trim that
  // knows ASCII only would take the text for filled in.
  const std::string blank = " \t\u00A0\u3000\n";
  struct Case {
    Json request;
    std::string expected;
  };
  // The first three cases break two fields each, and the message shows which was checked first:
  // owner name, firm name, address, then phone.
  const std::vector<Case> cases = {
      {with(with(valid_request(), "ownerName", blank), "phone", ""), "Invalid request: Owner name is required"},
      {with(with(valid_request(), "firmName", blank), "address", ""), "Invalid request: Firm name is required"},
      {with(with(valid_request(), "address", blank), "phone", blank), "Invalid request: Address is required"},
      {with(valid_request(), "phone", blank), "Invalid request: Phone is required"},
      // The texts come before the GSTIN.
      {with(with(valid_request(), "phone", ""), "gstEnabled", true), "Invalid request: Phone is required"},
  };
  for (const auto& c : cases) EXPECT_EQ(register_error(c.request), c.expected) << dump_json(c.request);
  EXPECT_EQ(owner_rows(), 0);
  // The key owner_name has no seeded value, so its absence shows that no profile was written;
  // business_name is seeded and could not show that.
  EXPECT_FALSE(setting_exists("owner_name"));
}

TEST_F(RegistrationTest, GstinIsRequiredAndNormalisedOnlyWithGst) {
  const std::string refused = "Invalid request: A valid 15-character GSTIN is required when GST is enabled";
  const Json gst = with(valid_request(), "gstEnabled", true);
  // The texts have 14 and 16 characters, then 15 with a hyphen. The last one has 15 characters
  // too, but É is not an ASCII letter and takes two bytes.
  for (const Json& gstin : {Json("22AAAAA0000A1Z"), Json("22AAAAA0000A1Z55"), Json("22AAAAA-000A1Z5"), Json(""),
                            Json("   "), Json(nullptr), Json("22AAAAA0000A1Z\u00C9")}) {
    EXPECT_EQ(register_error(with(gst, "gstin", gstin)), refused) << dump_json(gstin);
  }
  // A missing key is refused with the same sentence as a null.
  EXPECT_EQ(register_error(without(gst, "gstin")), refused);
  EXPECT_EQ(ok("is_registered"), false);

  // Trimmed (Unicode white space) and upper-cased with the full mapping: "ß" becomes "SS".
  ok("register_owner", {{"request", with(with(gst, "gstin", "\u3000 22aaaaa0000a1\u00DF\t"), "businessState", "")}});
  EXPECT_EQ(setting("gst_enabled"), "true");
  // The trimmed text has 14 characters and reaches 15 only when ß becomes "SS", so the upper-cased
  // text is what must pass as a GSTIN.
  EXPECT_EQ(setting("business_gstin"), "22AAAAA0000A1SS");
  // An empty state is accepted even with GST on; only the GSTIN is required.
  EXPECT_EQ(setting("business_state"), "");
}

TEST_F(RegistrationTest, WithoutGstTheGstinAndStateAreDiscarded) {
  // This text would be refused with GST on; here it passes because the GSTIN is not checked at
  // all.
  Json request = with(with(valid_request(), "gstin", "not-a-gstin"), "businessState", "Kerala");
  ok("register_owner", {{"request", request}});
  EXPECT_EQ(setting("gst_enabled"), "false");
  // Discarded means stored as empty text: a missing row would read as null.
  EXPECT_EQ(setting("business_gstin"), "");
  EXPECT_EQ(setting("business_state"), "");
}

TEST_F(RegistrationTest, StoresTheOwnerRowAndProfileAsSent) {
  Json request = valid_request();
  request["ownerName"] = "  Asha Menon ";
  request["firmName"] = " Menon Mobile Care ";
  request["email"] = "asha@example.in";
  request["logoData"] = "data:image/png;base64,iVBORw0KGgo=";
  request["gstEnabled"] = true;
  request["gstin"] = "32ABCDE1234F1Z5";
  request["businessState"] = " Kerala ";
  // The user name and password sent here are not used: the row below has "owner" and an empty hash
  // and salt.
  request["username"] = "somebody";
  request["password"] = "ignored";
  ok("register_owner", {{"request", request}});

  auto connection = raw_db();
  auto row = sqlite::query_one(
      connection, "SELECT id, username, password_hash, password_salt, owner_name, role, active FROM users",
      [](sqlite::RowReader& r) {
        return Json::array({r.i64(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.i64(6)});
      });
  ASSERT_TRUE(row) << row.error().display();
  // The users row holds the owner's name trimmed, while the settings below keep the spaces as
  // sent.
  EXPECT_EQ(*row, Json::array({1, "owner", "", "", "Asha Menon", "owner", 1}));
  EXPECT_EQ(owner_rows(), 1);

  // The tagline was sent as null and is stored as empty text.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"owner_name", "  Asha Menon "},
      {"business_name", " Menon Mobile Care "},  // replaces the seeded name
      {"business_tagline", ""},
      {"business_address", "12 MG Road\nKochi"},
      {"business_phone", "9847000000"},
      {"business_email", "asha@example.in"},
      {"business_logo", "data:image/png;base64,iVBORw0KGgo="},
      {"gst_enabled", "true"},
      {"business_gstin", "32ABCDE1234F1Z5"},
      {"business_state", " Kerala "},
      {"login_password_enabled", "false"},
      // Keys outside the profile keep their seeds.
      {"currency", "INR"},
      {"job_prefix", "JOB"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(setting(key), value) << key;
}

TEST_F(RegistrationTest, ASecondRegistrationIsRefusedAfterValidation) {
  ok("register_owner", {{"request", valid_request()}});
  // GST is on and no GSTIN is given, yet the expected refusal is about the registered owner. That
  // check therefore runs after the required texts, as the blank owner name below shows, but before
  // the GSTIN.
  Json second = with(with(valid_request(), "firmName", "Other Firm"), "gstEnabled", true);
  EXPECT_EQ(register_error(second), "Invalid request: The owner account is already registered");
  EXPECT_EQ(register_error(with(second, "ownerName", "")), "Invalid request: Owner name is required");
  EXPECT_EQ(owner_rows(), 1);
  // The refused request named "Other Firm", so the first profile must be untouched.
  EXPECT_EQ(setting("business_name"), "Menon Mobile Care");
}

TEST_F(RegistrationTest, RequestShapeIsCheckedBeforeAnythingRuns) {
  const std::string prefix = "invalid args `request` for command `register_owner`: ";
  struct Case {
    Json request;
    std::string expected;
  };
  // Types are not converted: the text "true" is no boolean and 5 is no string. A request may also
  // be an array of the fields in order, but then all 12 must be there, even those that may be
  // missing from an object.
  const std::vector<Case> cases = {
      {without(valid_request(), "password"), prefix + "missing field `password`"},
      {without(valid_request(), "gstEnabled"), prefix + "missing field `gstEnabled`"},
      {with(valid_request(), "gstEnabled", "true"), prefix + "invalid type: string \"true\", expected a boolean"},
      {with(valid_request(), "tagline", 5), prefix + "invalid type: integer `5`, expected a string"},
      {Json::array({"A", "F", nullptr, "Addr", "1", nullptr, "owner", "", nullptr, false, nullptr}),
       prefix + "invalid length 11, expected struct RegisterOwnerRequest with 12 elements"},
  };
  for (const auto& c : cases) EXPECT_EQ(register_error(c.request), c.expected) << dump_json(c.request);
  EXPECT_EQ(error("register_owner"), prefix + "command register_owner missing required key request");

  // With all 12 elements the array registers the owner. The "x" in the GSTIN's place is no valid
  // GSTIN, but GST is off, so it is dropped and stored as empty text.
  ok("register_owner",
     {{"request", Json::array({"A", "F", "Tag", "Addr", "1", nullptr, "owner", "", nullptr, false, "x", "y"})}});
  EXPECT_EQ(setting("business_tagline"), "Tag");
  EXPECT_EQ(setting("business_gstin"), "");
}

TEST_F(RegistrationTest, AFailureLateInTheTransactionLeavesNothing) {
  ok("is_registered");  // creates the database
  // The settings table must exist before a trigger can be put on it. The trigger stops the insert
  // of this one key, so anything the registration wrote ahead of it has to be rolled back.
  raw_db().execute_batch(
      "CREATE TRIGGER refuse_last_key BEFORE INSERT ON settings WHEN NEW.key='login_password_enabled' "
      "BEGIN SELECT RAISE(ABORT, 'forced failure'); END;");

  EXPECT_EQ(register_error(valid_request()), "Database error: forced failure");
  EXPECT_EQ(owner_rows(), 0);
  EXPECT_FALSE(setting_exists("owner_name"));
  EXPECT_FALSE(setting_exists("gst_enabled"));
  // The seeded name is back or was never replaced; either way the failed request left no trace of
  // its firm name.
  EXPECT_EQ(setting("business_name"), "Orvo Service Centre");
  EXPECT_EQ(ok("is_registered"), false);

  raw_db().execute_batch("DROP TRIGGER refuse_last_key");
  // The same request succeeds on the same database, so the failure left nothing that blocks
  // another try.
  ok("register_owner", {{"request", valid_request()}});
  EXPECT_EQ(ok("is_registered"), true);
}

}  // namespace
}  // namespace orvo::testing
