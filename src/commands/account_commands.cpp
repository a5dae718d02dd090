#include "commands/patterns.hpp"
#include "repositories/account/account.hpp"

namespace orvo::commands {
namespace {

namespace accounts = repositories::accounts;

// The one read whose connection may write: a successful check may store the password again in the current
// form. That change then gets the data-safety save like any other, so no copy keeps the older digest longer
// than needed. Every other read goes through `add_read`, whose connection refuses writes.
Result<bool> verify_login_password(const AppHandle& app, Database& database, const std::string& password) {
  auto check = with_connection(app, database::Access::ReadWrite, [&](sqlite::Connection& connection) {
    return accounts::check_login_password(connection, password);
  });
  if (!check) return fail(std::move(check).error());
  if (check->upgraded) data_safety::save_after_write(app, database);
  return check->matches;
}

}  // namespace

void register_account_commands(CommandTable& table) {
  add_read(table, "is_registered", &accounts::owner_exists);
  add_write(table, "register_owner", &accounts::register_owner_account, {"request"});
  add_write(table, "set_login_password", &accounts::store_login_password, {"password"});
  add_direct<std::string>(table, "verify_login_password", &verify_login_password, {"password"}, CommandKind::Read);
}

}  // namespace orvo::commands
