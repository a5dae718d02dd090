#include "core/text.hpp"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace orvo::text {
namespace {

bool is_white_space(gunichar c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Length in bytes of the UTF-8 character ending at `end` (1 when the bytes before are not UTF-8).
std::size_t last_char_length(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && length < 4 && (static_cast<unsigned char>(text[text.size() - length]) & 0xC0) == 0x80)
    ++length;
  return length;
}

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty()) {
    const gunichar c = g_utf8_get_char_validated(text.data(), static_cast<gssize>(text.size()));
    if (c >= 0x110000 || !is_white_space(c)) break;
    text.remove_prefix(static_cast<std::size_t>(g_utf8_next_char(text.data()) - text.data()));
  }
  while (!text.empty()) {
    const std::size_t length = last_char_length(text);
    const char* start = text.data() + text.size() - length;
    const gunichar c = g_utf8_get_char_validated(start, static_cast<gssize>(length));
    if (c >= 0x110000 || !is_white_space(c)) break;
    text.remove_suffix(length);
  }
  return text;
}

namespace {

std::string case_mapped(std::string_view text, gchar* (*map)(const gchar*, gssize)) {
  const std::string valid = valid_utf8(text);
  std::unique_ptr<gchar, decltype(&g_free)> mapped(map(valid.data(), static_cast<gssize>(valid.size())), &g_free);
  return mapped ? std::string(mapped.get()) : valid;
}

}  // namespace

std::string to_lower(std::string_view text) { return case_mapped(text, g_utf8_strdown); }

std::string to_upper(std::string_view text) { return case_mapped(text, g_utf8_strup); }

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

namespace {

// Past the ASCII bytes from the start of the text. Nearly every stored text is ASCII throughout, and a
// word at a time settles it at a fraction of a full UTF-8 check.
std::size_t ascii_prefix(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t at = 0;
  for (; text.size() - at >= 8; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (word & kHighBits) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

}  // namespace

bool is_utf8(std::string_view text) {
  text.remove_prefix(ascii_prefix(text));
  // GLib stops at a NUL byte as if it were invalid; the check goes on after it.
  while (!text.empty()) {
    const gchar* end = nullptr;
    if (g_utf8_validate_len(text.data(), text.size(), &end)) return true;
    if (*end != '\0') return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  }
  return true;
}

std::string valid_utf8(std::string_view text) {
  if (is_utf8(text)) return std::string(text);
  // GLib counts a NUL byte as invalid too; it is valid UTF-8 and stays, so each run between NULs is made
  // valid on its own.
  std::string out;
  out.reserve(text.size());
  while (true) {
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::unique_ptr<gchar, decltype(&g_free)> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(end)), &g_free);
    out += valid.get();
    if (end == text.size()) return out;
    out += '\0';
    text.remove_prefix(end + 1);
  }
}

}  // namespace orvo::text
