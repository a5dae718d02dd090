/*
 * Turns a login password into a storable pair of texts and later checks a password against such a
 * pair. The iteration count travels inside the salt text, so a check repeats the derivation with
 * the count the pair was made with, not with the present constant. The salt's prefix chooses
 * between the current derivation and the older single hash, and both paths end in the same text
 * comparison. Nothing is kept between calls; needs_rehash reads the same salt text and is meant to
 * be asked after a match.
 */
#include "repositories/account/password_hash.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>

namespace orvo::repositories::accounts {
namespace {

constexpr std::string_view kCurrentPrefix = "pbkdf2_sha256$";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;

std::string lower_hex(std::span<const unsigned char> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // The high half goes first, so byte 0x3f becomes "3f"; from_lower_hex relies on this order.
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
  }
  return out;
}

std::optional<std::vector<unsigned char>> from_lower_hex(std::string_view text) {
  // Upper-case digits give -1 too, so only text in the form lower_hex writes is read back.
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  // Checked before the loop, which reads two characters at a time and would otherwise run past the
  // end.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = nibble(text[i]), low = nibble(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "a7" the halves are 10 and 7, giving 10 * 16 + 7 = 167.
    bytes.push_back(static_cast<unsigned char>(high << 4 | low));
  }
  return bytes;
}

struct CurrentSalt {
  int iterations;
  std::vector<unsigned char> salt;
};

// "pbkdf2_sha256$<iterations>$<salt hex>", or none when the text is not exactly that.
std::optional<CurrentSalt> parse_current_salt(std::string_view text) {
  if (!text.starts_with(kCurrentPrefix)) return std::nullopt;
  text.remove_prefix(kCurrentPrefix.size());
  const std::size_t separator = text.find('$');
  // A leading zero is refused because from_chars would read "0600000" as 600000, giving one count
  // two spellings. Empty text has no separator, so text[0] is not reached then.
  if (separator == std::string_view::npos || separator == 0 || text[0] == '0') return std::nullopt;
  int iterations = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + separator, iterations);
  // Digits must run right up to the separator: "12x$" stops at the x. A count too large for int
  // sets the error, and the last test catches "-5", which from_chars accepts.
  if (error != std::errc() || end != text.data() + separator || iterations < 1) return std::nullopt;
  auto salt = from_lower_hex(text.substr(separator + 1));
  if (!salt || salt->size() != kSaltBytes) return std::nullopt;
  return CurrentSalt{iterations, std::move(*salt)};
}

Result<std::string> pbkdf2_digest(std::string_view password, std::span<const unsigned char> salt, int iterations) {
  std::array<unsigned char, kKeyBytes> key{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(key.size()), key.data()) != 1)
    return invalid("Could not compute the password digest");
  return lower_hex(key);
}

// Equal texts, compared without an early exit so the time taken says nothing about where they differ.
bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

Result<StoredPassword> hash_new_password(std::string_view password) {
  std::array<unsigned char, kSaltBytes> salt{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
    return invalid("Could not create a random salt for the password");
  ORVO_TRY(hash, pbkdf2_digest(password, salt, kPasswordIterations));
  // The digest is made from the raw salt bytes; the hex is only for storage. This layout must stay
  // what parse_current_salt reads.
  return StoredPassword{std::move(hash), fmt::format("{}{}${}", kCurrentPrefix, kPasswordIterations, lower_hex(salt))};
}

Result<bool> password_matches(const StoredPassword& stored, std::string_view password) {
  std::string computed;
  if (stored.salt.starts_with(kCurrentPrefix)) {
    const auto salt = parse_current_salt(stored.salt);
    // A damaged current salt ends here instead of falling through to the older digest.
    if (!salt) return false;
    ORVO_TRY(digest, pbkdf2_digest(password, salt->salt, salt->iterations));
    computed = std::move(digest);
  } else {
    ORVO_TRY(digest, legacy_password_digest(stored.salt, password));
    computed = std::move(digest);
  }
  return same_text(computed, stored.hash);
}

bool needs_rehash(const StoredPassword& stored) {
  const auto salt = parse_current_salt(stored.salt);
  // An older salt does not parse, so it asks for a rewrite, as does a count of 100000 against
  // 600000. A higher count is left alone.
  return !salt || salt->iterations < kPasswordIterations;
}

Result<std::string> legacy_password_digest(std::string_view salt, std::string_view password) {
  std::string input;
  input.reserve(salt.size() + 1 + password.size());
  // The salt goes in as its stored text, not decoded: salt "123" and password "pw" hash "123:pw".
  input.append(salt).append(":").append(password);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
    return invalid("Could not compute the password digest");
  // The buffer has room for the largest digest, so only the length reported, 32 bytes for SHA-256,
  // is turned into hex.
  return lower_hex(std::span(digest.data(), length));
}

}  // namespace orvo::repositories::accounts
