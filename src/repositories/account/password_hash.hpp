#pragma once

// The stored forms of the login password, kept in the owner row's two columns `password_hash` and
// `password_salt`:
//   current: salt "pbkdf2_sha256$<iterations>$<16 random bytes as 32 lowercase hex digits>", hash the
//            32-byte PBKDF2-HMAC-SHA256 key of the password as 64 lowercase hex digits;
//   older:   salt a clock reading in decimal digits, hash the SHA-256 of "<salt>:<password>" as 64 lowercase
//            hex digits. Databases in use still hold it, so it must keep verifying; a successful check
//            replaces it with the current form.
// A salt that does not begin with the current prefix is of the older form. Digests are compared as texts,
// in constant time.

#include <string>
#include <string_view>

#include "core/app_error.hpp"

namespace orvo::repositories::accounts {

inline constexpr int kPasswordIterations = 600'000;

struct StoredPassword {
  std::string hash;
  std::string salt;
};

// A fresh random salt and the current form's digest of the password.
Result<StoredPassword> hash_new_password(std::string_view password);

// Whether the password gives the stored digest, whatever the stored form. A current-form salt that cannot be
// read never matches.
Result<bool> password_matches(const StoredPassword& stored, std::string_view password);

// Whether a stored pair that matched should be written again in the current form.
bool needs_rehash(const StoredPassword& stored);

// The older form's digest: one SHA-256 pass over "<salt>:<password>", as lowercase hex.
Result<std::string> legacy_password_digest(std::string_view salt, std::string_view password);

}  // namespace orvo::repositories::accounts
