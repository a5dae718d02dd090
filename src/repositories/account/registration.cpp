/*
 * Registers the owner of the business and tells whether one is already registered. The request is
 * checked and its GST details settled before the transaction begins, so a refused request writes
 * nothing. The user row and the business profile in the settings are then written on one
 * connection and committed together. The account starts with password login switched off.
 */
#include <array>
#include <utility>

#include "core/required_text.hpp"
#include "core/text.hpp"
#include "repositories/account/account.hpp"
#include "repositories/settings/settings.hpp"

namespace orvo::repositories::accounts {
namespace {

// The table holds pointers, so the texts are not copied. Its order decides which label is reported
// when several texts fail, since the first failure ends the check.
Result<void> require_texts(const RegisterOwnerRequest& request) {
  const std::array<std::pair<std::string_view, const std::string*>, 4> required = {{
      {"Owner name", &request.owner_name},
      {"Firm name", &request.firm_name},
      {"Address", &request.address},
      {"Phone", &request.phone},
  }};
  for (const auto& [label, value] : required) ORVO_CHECK(require_text(label, *value));
  return {};
}

// Trimmed and upper-cased with the full Unicode mapping, so "ß" becomes "SS" as the owner would expect.
std::string normalised_gstin(std::string_view gstin) { return text::to_upper(text::trim(gstin)); }

const std::string& or_empty(const std::optional<std::string>& value) {
  // Static because a reference to it is returned and must outlive the call; otherwise the
  // reference points into the caller's optional.
  static const std::string empty;
  return value ? *value : empty;
}

}  // namespace

Result<bool> owner_exists(sqlite::Connection& connection) {
  // EXISTS yields one row of 0 or 1 even when the table is empty, so query_one has a row to read.
  // Inactive users do not count.
  ORVO_TRY(exists,
           sqlite::query_one(connection, "SELECT EXISTS(SELECT 1 FROM users WHERE active=1)", sqlite::first_i64));
  return exists == 1;
}

Result<void> register_owner_account(sqlite::Connection& connection, const RegisterOwnerRequest& request) {
  ORVO_CHECK(require_texts(request));
  ORVO_TRY(registered, owner_exists(connection));
  if (registered) return invalid("The owner account is already registered");

  // Both stay empty when GST is off, even if the request carries values for them, and are still
  // written to the settings that way.
  std::string gstin;
  std::string state;
  if (request.gst_enabled) {
    gstin = normalised_gstin(or_empty(request.gstin));
    // The settings rule also accepts an empty GSTIN; here one is required.
    if (gstin.empty() || !settings::is_valid_gstin(gstin))
      return invalid("A valid 15-character GSTIN is required when GST is enabled");
    state = or_empty(request.business_state);
  }

  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  ORVO_CHECK(sqlite::execute(connection,
                             "INSERT INTO users(username,password_hash,password_salt,owner_name,role) "
                             "VALUES('owner','','',?1,'owner')",
                             text::trim(request.owner_name)));
  // The views point into the request and the two locals above, which must stay unchanged until the
  // loop has written them.
  const std::array<std::pair<std::string_view, std::string_view>, 11> profile = {{
      {"owner_name", request.owner_name},
      {"business_name", request.firm_name},
      {"business_tagline", or_empty(request.tagline)},
      {"business_address", request.address},
      {"business_phone", request.phone},
      {"business_email", or_empty(request.email)},
      {"business_logo", or_empty(request.logo_data)},
      {"gst_enabled", request.gst_enabled ? "true" : "false"},
      {"business_gstin", gstin},
      {"business_state", state},
      {"login_password_enabled", "false"},
  }};
  // A failed write returns before the commit below is reached.
  for (const auto& [key, value] : profile) ORVO_CHECK(settings::write_value(connection, key, value));
  return transaction.commit();
}

}  // namespace orvo::repositories::accounts
