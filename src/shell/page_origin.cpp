/*
 * Compares the parsed parts of a URI, not its text, with the application's own scheme and host;
 * the frame check builds on this.
 */
#include "shell/page_origin.hpp"

#include <glib.h>

#include <string>

namespace orvo::shell {

bool is_own_page_uri(std::string_view uri) {
  const std::string text(uri);
  GUri* parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  const bool own = scheme && g_ascii_strcasecmp(scheme, kPageScheme) == 0 && host &&
                   g_ascii_strcasecmp(host, "localhost") == 0 && !g_uri_get_userinfo(parsed) &&
                   g_uri_get_port(parsed) == -1;
  // The scheme and host point into the parsed URI, so it is released only after the comparison.
  g_uri_unref(parsed);
  return own;
}

bool is_allowed_frame_uri(std::string_view uri) {
  return uri == "about:blank" || uri == "about:srcdoc" || is_own_page_uri(uri);
}

}  // namespace orvo::shell
