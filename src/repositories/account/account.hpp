#pragma once

// The one owner account: registration with the business profile, and the optional login password.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/json_decode.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::accounts {

struct RegisterOwnerRequest {
  std::string owner_name;
  std::string firm_name;
  std::optional<std::string> tagline;
  std::string address;
  std::string phone;
  std::optional<std::string> email;
  // The page always sends these two; they must be texts, but the owner row's username is always "owner"
  // and a password is only ever set through `store_login_password`.
  std::string username;
  std::string password;
  std::optional<std::string> logo_data;
  bool gst_enabled = false;
  std::optional<std::string> gstin;
  std::optional<std::string> business_state;

  static constexpr decode::RequestForm kRequest{"RegisterOwnerRequest"};
  static constexpr auto fields() {
    using R = RegisterOwnerRequest;
    using fields::field;
    return std::tuple{field("ownerName", &R::owner_name), field("firmName", &R::firm_name),
                      field("tagline", &R::tagline),      field("address", &R::address),
                      field("phone", &R::phone),          field("email", &R::email),
                      field("username", &R::username),    field("password", &R::password),
                      field("logoData", &R::logo_data),   field("gstEnabled", &R::gst_enabled),
                      field("gstin", &R::gstin),          field("businessState", &R::business_state)};
  }
};

// True when at least one active owner row exists.
Result<bool> owner_exists(sqlite::Connection& connection);

// Validates the request, then writes the owner row and the eleven business-profile settings in one
// transaction: either all of it is stored or nothing is.
Result<void> register_owner_account(sqlite::Connection& connection, const RegisterOwnerRequest& request);

// Stores the password (at least 6 bytes of UTF-8, used exactly as sent) on every active owner row.
Result<void> store_login_password(sqlite::Connection& connection, const std::string& password);

struct LoginCheck {
  bool matches = false;
  // The password matched a digest of an older form and has just been stored again in the current form.
  bool upgraded = false;
};

// Checks the password against the first active owner row. No such row is the error "Query returned no rows";
// a row without a stored password never matches.
Result<LoginCheck> check_login_password(sqlite::Connection& connection, const std::string& password);

}  // namespace orvo::repositories::accounts
