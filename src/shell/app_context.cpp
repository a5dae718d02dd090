/*
 * Checks that the embedded files are there in the expected number and that the start page unpacks,
 * then hands out pointers to the page and the icon. The threaded variant runs the same check
 * elsewhere and blocks until it ends, so its caller learns which of the two stages failed.
 */
#include "shell/app_context.hpp"

#include <pthread.h>

#include <optional>

#include "shell/asset_scheme.hpp"

namespace orvo::shell {
namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;
constexpr std::size_t kPageFiles = 4;

struct ContextJob {
  std::optional<Result<AppContext>> result;
};

void* build_on_thread(void* job) {
  static_cast<ContextJob*>(job)->result = build_app_context();
  return nullptr;
}

}  // namespace

Result<AppContext> build_app_context() {
  if (embedded_files().size() != kPageFiles) return invalid("The program does not hold its page");
  const EmbeddedFile* start_page = find_embedded_file("/index.html");
  const EmbeddedFile* icon = find_embedded_file(kIconPath);
  if (!start_page || !icon) return invalid("The program does not hold its page");
  // The unpacked text is dropped: this only proves the page readable, and serving it unpacks it
  // again.
  ORVO_CHECK(decompress(*start_page));
  return AppContext{start_page, icon};
}

std::expected<AppContext, ContextFailure> build_app_context_on_own_thread() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int status = pthread_attr_setstacksize(&attributes, kContextStack);
  ContextJob job;
  pthread_t thread;
  if (status == 0) status = pthread_create(&thread, &attributes, build_on_thread, &job);
  pthread_attr_destroy(&attributes);
  if (status != 0) return std::unexpected(ContextFailure{true, os_error_text(status)});
  // The job lives on this stack, so the join must come before its result is read or this function
  // returns.
  pthread_join(thread, nullptr);
  if (!*job.result) return std::unexpected(ContextFailure{false, job.result->error().display()});
  return **job.result;
}

}  // namespace orvo::shell
