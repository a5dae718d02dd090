#include "repositories/account/account.hpp"
#include "repositories/account/password_hash.hpp"

namespace orvo::repositories::accounts {
namespace {

// Replaces exactly the pair that was just verified, so a password stored in between is never overwritten.
// The check has already succeeded: any failure here (no random bytes, a locked or read-only database)
// leaves the older pair in place, to be replaced at the next successful check, and never turns the right
// password into an error.
bool store_in_current_form(sqlite::Connection& connection, const StoredPassword& verified, std::string_view password) {
  auto fresh = hash_new_password(password);
  if (!fresh) return false;
  auto changed = sqlite::execute(connection,
                                 "UPDATE users SET password_hash=?1,password_salt=?2 "
                                 "WHERE active=1 AND password_hash=?3 AND password_salt=?4",
                                 fresh->hash, fresh->salt, verified.hash, verified.salt);
  return changed && *changed > 0;
}

}  // namespace

Result<void> store_login_password(sqlite::Connection& connection, const std::string& password) {
  if (password.size() < 6) return invalid("Password must contain at least 6 characters");
  ORVO_TRY(stored, hash_new_password(password));
  ORVO_TRY(changed, sqlite::execute(connection, "UPDATE users SET password_hash=?1,password_salt=?2 WHERE active=1",
                                    stored.hash, stored.salt));
  if (changed == 0) return invalid("Owner account not found");
  return {};
}

Result<LoginCheck> check_login_password(sqlite::Connection& connection, const std::string& password) {
  ORVO_TRY(stored, sqlite::query_one(connection,
                                     "SELECT password_hash,password_salt FROM users WHERE active=1 ORDER BY id LIMIT 1",
                                     [](sqlite::RowReader& row) {
                                       return StoredPassword{row.text(0), row.text(1)};
                                     }));
  if (stored.hash.empty() || stored.salt.empty()) return LoginCheck{};
  ORVO_TRY(matches, password_matches(stored, password));
  if (!matches) return LoginCheck{};
  if (!needs_rehash(stored)) return LoginCheck{.matches = true};
  return LoginCheck{.matches = true, .upgraded = store_in_current_form(connection, stored, password)};
}

}  // namespace orvo::repositories::accounts
