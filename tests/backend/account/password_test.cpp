// The login password: storing, checking, the older digest form and its replacement by the current one.

#include <openssl/evp.h>

#include <gmock/gmock.h>

#include "test_support.hpp"

namespace orvo::testing {
namespace {

using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The older stored form, computed here independently: SHA-256 over the UTF-8 bytes of salt, ":" and
// password, as 64 lowercase hex digits.
std::string older_form_digest(const std::string& salt, const std::string& password) {
  // The colon is hashed even when the salt is empty, so ("", "secret") is the digest of ":secret".
  const std::string input = salt + ":" + password;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_MAX_MD_SIZE has room for the longest digest; for SHA-256 the call sets the length to 32,
  // which gives 64 digits below.
  EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // The high half of the byte comes first: 0xAF becomes "af".
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 0x0F];
  }
  return out;
}

// The tests change and check the password through the commands but read and plant the stored pair
// by SQL, so a case can start from a form that the commands no longer write.
class LoginPasswordTest : public BackendTest {
 protected:
  // Registers with an empty password, which leaves an owner row whose hash and salt are both
  // empty.
  void register_owner() {
    ok("register_owner", {{"request",
                           {{"ownerName", "Asha"},
                            {"firmName", "Menon Mobile Care"},
                            {"address", "Kochi"},
                            {"phone", "9847000000"},
                            {"username", "owner"},
                            {"password", ""},
                            {"gstEnabled", false}}}});
  }
  std::string set_error(const std::string& password) { return error("set_login_password", {{"password", password}}); }
  void set(const std::string& password) {
    EXPECT_EQ(ok("set_login_password", {{"password", password}}), Json(nullptr)) << password;
  }
  Json verify(const std::string& password) { return ok("verify_login_password", {{"password", password}}); }

  // The stored pair, as [hash, salt].
  Json stored() {
    // Neither query names a row, which works because the tests here keep a single owner.
    return Json::array({scalar("SELECT password_hash FROM users"), scalar("SELECT password_salt FROM users")});
  }
  // The update has no WHERE clause, so an owner must be registered first: without one it changes
  // no row and still succeeds. A failed ASSERT leaves only this helper, and the calling test goes
  // on.
  void store_pair(const std::string& hash, const std::string& salt) {
    auto connection = raw_db();
    ASSERT_TRUE(sqlite::execute(connection, "UPDATE users SET password_hash=?1, password_salt=?2", hash, salt));
  }
};

// An unescaped dollar would mean the end of the text. MatchesRegex compares the whole string, so a
// longer or shorter salt fails too.
const char* const kCurrentSalt = "pbkdf2_sha256\\$600000\\$[0-9a-f]{32}";
const char* const kLowerHexDigest = "[0-9a-f]{64}";

// The length is checked before the owner is looked up: five bytes get the length refusal, six get
// as far as the missing owner.
TEST_F(LoginPasswordTest, WithoutAnOwnerRow) {
  EXPECT_EQ(set_error("abcde"), "Invalid request: Password must contain at least 6 characters");
  EXPECT_EQ(set_error("abcdef"), "Invalid request: Owner account not found");
  // A missing row is an error here, not the answer false that a wrong password gets.
  EXPECT_EQ(error("verify_login_password", {{"password", "abcdef"}}), "Database error: Query returned no rows");
  // The missing argument is reported although there is no owner either, so arguments are read
  // before the query runs.
  EXPECT_EQ(error("verify_login_password"),
            "invalid args `password` for command `verify_login_password`: "
            "command verify_login_password missing required key password");
}

TEST_F(LoginPasswordTest, AFreshOwnerHasNoPassword) {
  register_owner();
  // The empty password matters most: compared plainly, it would equal the empty stored hash.
  for (const char* password : {"", "anything", " "}) EXPECT_EQ(verify(password), false) << password;
  // A digest without a salt, or a salt without a digest, is no password either, even where hashing would match.
  store_pair(older_form_digest("", "secret"), "");
  // This digest is exactly what the older form gives for an empty salt, so only a separate test
  // for the missing salt can refuse it.
  EXPECT_EQ(verify("secret"), false);
  store_pair("", "1712345678901234567");
  EXPECT_EQ(verify("secret"), false);
}

TEST_F(LoginPasswordTest, LengthIsCountedInBytesOfTheTextAsSent) {
  register_owner();
  struct Case {
    std::string password;
    bool accepted;
  };
  // Six spaces are accepted, so the text is not trimmed before it is counted.
  const std::vector<Case> cases = {
      {"abcde", false},
      {"\u00E9\u00E9a", false},  // three characters, five bytes
      {"      ", true},
      {"\u00E9\u00E9\u00E9", true},  // three characters, six bytes
  };
  for (const auto& c : cases) {
    // Both refused cases come before the first accepted one, so the pair compared for them is the
    // empty one from registration.
    const Json before = stored();
    if (c.accepted) {
      set(c.password);
      EXPECT_EQ(verify(c.password), true) << c.password;
    } else {
      EXPECT_EQ(set_error(c.password), "Invalid request: Password must contain at least 6 characters") << c.password;
      EXPECT_EQ(stored(), before) << "a refused password must change nothing";
    }
  }
}

TEST_F(LoginPasswordTest, OnlyTheExactStoredTextVerifies) {
  register_owner();
  set("Open Sesame 1");
  const Json pair = stored();
  EXPECT_THAT(pair[0].get<std::string>(), MatchesRegex(kLowerHexDigest));
  EXPECT_THAT(pair[1].get<std::string>(), MatchesRegex(kCurrentSalt));
  // Storing a password leaves this setting at the "false" that registration wrote.
  EXPECT_EQ(scalar("SELECT value FROM settings WHERE key='login_password_enabled'"), "false");

  struct Case {
    std::string password;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"Open Sesame 1", true},
      {"open Sesame 1", false},
      {"Open Sesame 1 ", false},
      {" Open Sesame 1", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(verify(c.password), c.matches) << '"' << c.password << '"';
  EXPECT_EQ(stored(), pair) << "checking the current form writes nothing";

  // Digests are compared as texts.
  raw_db().execute_batch("UPDATE users SET password_hash=upper(password_hash)");
  EXPECT_EQ(verify("Open Sesame 1"), false);
}

TEST_F(LoginPasswordTest, StoringAgainReplacesThePassword) {
  register_owner();
  set("first password");
  const Json first = stored();
  set("first password");
  const Json again = stored();
  // The salt goes into the digest, so the same password must give another digest under another
  // salt.
  EXPECT_NE(again[0], first[0]);
  EXPECT_NE(again[1], first[1]) << "every store takes a new random salt";
  EXPECT_EQ(verify("first password"), true);

  set("second password");
  EXPECT_EQ(verify("first password"), false);
  EXPECT_EQ(verify("second password"), true);
}

// A digest cannot be turned into another form without the password, so the replacement happens
// during a successful check, when the password is at hand.
TEST_F(LoginPasswordTest, AnOlderFormDigestVerifiesAndIsStoredAgainInTheCurrentForm) {
  register_owner();
  const std::string salt = "1712345678901234567";
  const std::string older = older_form_digest(salt, "kochi-2019");
  store_pair(older, salt);

  // The near misses run while the older pair is still stored; after the first success they would
  // test the current form instead.
  EXPECT_EQ(verify("Kochi-2019"), false);
  EXPECT_EQ(verify("kochi-2019 "), false);
  EXPECT_EQ(stored(), Json::array({older, salt})) << "a wrong password must not replace the stored digest";

  EXPECT_EQ(verify("kochi-2019"), true);
  const Json upgraded = stored();
  EXPECT_THAT(upgraded[1].get<std::string>(), MatchesRegex(kCurrentSalt));
  EXPECT_THAT(upgraded[0].get<std::string>(), MatchesRegex(kLowerHexDigest));
  EXPECT_NE(upgraded[0], older);

  EXPECT_EQ(verify("kochi-2019"), true);
  EXPECT_EQ(verify("Kochi-2019"), false);
  // A second upgrade would show here, since each store takes a new salt.
  EXPECT_EQ(stored(), upgraded);

  // A salt of "0" (a clock before 1970) is an older-form salt like any other; capitals never verify.
  store_pair(older_form_digest("0", "kochi-2019"), "0");
  raw_db().execute_batch("UPDATE users SET password_hash=upper(password_hash)");
  EXPECT_EQ(verify("kochi-2019"), false);
  // The failed check left the capitals in place, so the pair is planted again before the check
  // that must succeed.
  store_pair(older_form_digest("0", "kochi-2019"), "0");
  EXPECT_EQ(verify("kochi-2019"), true);
  EXPECT_THAT(stored()[1].get<std::string>(), StartsWith("pbkdf2_sha256$"));
}

TEST_F(LoginPasswordTest, AFailedUpgradeStillLetsTheRightPasswordIn) {
  register_owner();
  const std::string salt = "1712345678901234567";
  const std::string older = older_form_digest(salt, "kochi-2019");
  store_pair(older, salt);
  // The trigger refuses each UPDATE on users but no reads, so the check can compare the digest and
  // only its upgrade fails. The older pair has to be stored before this, as store_pair is an
  // UPDATE too.
  raw_db().execute_batch(
      "CREATE TRIGGER refuse_update BEFORE UPDATE ON users BEGIN SELECT RAISE(ABORT, 'forced failure'); END;");

  EXPECT_EQ(verify("kochi-2019"), true);
  EXPECT_EQ(verify("kochi-2019x"), false);
  // Hash and salt must stay together: a new salt beside the old hash would lock the owner out.
  EXPECT_EQ(stored(), Json::array({older, salt}));

  // The next successful check after the obstacle is gone completes the upgrade.
  raw_db().execute_batch("DROP TRIGGER refuse_update");
  EXPECT_EQ(verify("kochi-2019"), true);
  EXPECT_THAT(stored()[1].get<std::string>(), MatchesRegex(kCurrentSalt));
}

TEST_F(LoginPasswordTest, AMalformedCurrentFormSaltNeverMatches) {
  register_owner();
  set("Open Sesame 1");
  const std::string hash = stored()[0].get<std::string>();
  const std::string salt = stored()[1].get<std::string>();
  // The last 32 characters are the hex part after the second dollar.
  const std::string salt_hex = salt.substr(salt.size() - 32);
  // The right digest stays stored, so each refusal comes from the salt text alone: 30 hex digits,
  // a leading zero, an empty number, a negative one, and 34 hex digits. "0600000" has the same
  // value as "600000", so a lenient number reader could derive the matching digest.
  for (const std::string& broken :
       {"pbkdf2_sha256$600000$" + salt_hex.substr(2), "pbkdf2_sha256$0600000$" + salt_hex, "pbkdf2_sha256$$" + salt_hex,
        "pbkdf2_sha256$-1$" + salt_hex, "pbkdf2_sha256$600000$" + salt_hex + "00"}) {
    store_pair(hash, broken);
    EXPECT_EQ(verify("Open Sesame 1"), false) << broken;
  }
}

}  // namespace
}  // namespace orvo::testing
