#include "core/text.hpp"

#include <glib.h>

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

// Length of the well-formed UTF-8 character at the start of `text`, or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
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

std::string valid_utf8(std::string_view text) {
  // Nearly every text is already valid; GLib checks that far faster than the repair loop below.
  if (g_utf8_validate_len(text.data(), text.size(), nullptr)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  // Valid runs are copied whole: every text a row reader returns passes through here.
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = utf8_sequence_length(text.substr(i));
    if (length != 0) {
      i += length;
      continue;
    }
    out.append(text.substr(run, i - run));
    out += "\xEF\xBF\xBD";
    run = ++i;
  }
  out.append(text.substr(run));
  return out;
}

}  // namespace orvo::text
