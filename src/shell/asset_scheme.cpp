/*
 * Answers the page's requests from brotli-compressed files held in the program. A request passes
 * an origin check, a path lookup and decompression before it gets a response with its type and
 * content policy. Failing either of the first two gives "Not found"; failed decompression gives
 * its own message.
 */
#include "shell/asset_scheme.hpp"

#include <brotli/decode.h>

#include "shell/glib_ptr.hpp"
#include "shell/page_origin.hpp"

namespace orvo::shell {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer) {
  // A URI of another origin is never looked up and gets the same answer as an unknown path.
  const EmbeddedFile* file = is_own_page_uri(webkit_uri_scheme_request_get_uri(request))
                                 ? find_embedded_file(webkit_uri_scheme_request_get_path(request))
                                 : nullptr;
  if (!file) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto content = decompress(*file);
  if (!content) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, content.error().display().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // Moved to the heap because WebKit may read the stream after this function returns. The bytes
  // borrow the text without copying it and delete the string when their last reference goes.
  auto* text = new std::string(std::move(*content));
  GBytes* bytes = g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); }, text);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  // The stream keeps its own reference, so the text lives on.
  g_bytes_unref(bytes);

  // The copy gives the C calls below a null-terminated string.
  const std::string mime_type(file->mime_type);
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_content_type(response.get(), mime_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", mime_type.c_str());
  // The page holds the road to the back end and shows text from outside (restored databases, imported
  // layouts): only its own files may run or be fetched, whatever markup a value carries in.
  const std::string policy(content_security_policy());
  soup_message_headers_replace(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

const EmbeddedFile* find_embedded_file(std::string_view path) {
  // The match is exact, so only the bare root path gets an alias.
  if (path == "/") path = "/index.html";
  for (const EmbeddedFile& file : embedded_files())
    if (file.path == path) return &file;
  return nullptr;
}

Result<std::string> decompress(const EmbeddedFile& file) {
  std::string content(file.size, '\0');
  // Goes in as the room available and comes back as the number of bytes written.
  std::size_t size = content.size();
  const auto status = BrotliDecoderDecompress(file.brotli.size(), file.brotli.data(), &size,
                                              reinterpret_cast<uint8_t*>(content.data()));
  // Both tests are needed. With a recorded size of 1000, a stream that unpacks to 990 bytes
  // succeeds in the decoder and fails only on the size, while one of 1010 runs out of room and
  // fails in the decoder.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || size != file.size)
    return invalid("The embedded file " + std::string(file.path) + " is damaged");
  return content;
}

void register_asset_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kPageScheme, serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
}

}  // namespace orvo::shell
