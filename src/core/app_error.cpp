/*
 * Builds the application's errors and turns them into the text the page shows. Operating-system
 * failures pass through os_error, which adds the system's description and derives the cause that
 * callers use to recognise a failing or full disk. The kind selects the display prefix, while the
 * cause never affects the text.
 */
#include "core/app_error.hpp"

#include <locale.h>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace orvo {

namespace {

// An exhausted quota counts as a full disk, since both refuse further data. Every errno value not
// listed becomes Other.
AppError::Cause cause_of_errno(int errno_value) {
  switch (errno_value) {
    case EIO:
      return AppError::Cause::DiskIo;
    case ENOSPC:
    case EDQUOT:
      return AppError::Cause::DiskFull;
    default:
      return AppError::Cause::Other;
  }
}

}  // namespace

AppError AppError::sqlite(std::string message, Cause cause) { return {Kind::Sqlite, std::move(message), cause}; }

// Carries no message; the sentence comes from display().
AppError AppError::app_data_unavailable() { return {Kind::AppDataUnavailable, {}}; }

AppError AppError::invalid_request(std::string text, Cause cause) {
  return {Kind::InvalidRequest, std::move(text), cause};
}

// With context "open" and errno 2 the message is "open: No such file or directory (os error 2)",
// and display() puts "Invalid request: " before it.
AppError AppError::os_error(int errno_value, std::string_view context) {
  std::string text = context.empty() ? std::string() : fmt::format("{}: ", context);
  return invalid_request(text + os_error_text(errno_value), cause_of_errno(errno_value));
}

AppError AppError::os_error(const std::error_code& code) {
  // Only codes of these two categories hold errno values. The number of another category would be
  // given a wrong description and cause, so only its own message is kept.
  if (code.category() == std::system_category() || code.category() == std::generic_category())
    return os_error(code.value());
  return invalid_request(code.message());
}

std::string AppError::display() const {
  switch (kind_) {
    case Kind::Sqlite:
      return "Database error: " + message_;
    case Kind::AppDataUnavailable:
      return "Application data directory is unavailable";
    case Kind::InvalidRequest:
      return "Invalid request: " + message_;
  }
  // Reached only by a value outside the enumeration, as every kind returns above.
  return message_;
}

// The locale is created once, on first use, and kept for the life of the process. If it cannot be
// created, the description becomes "Unknown error" but the number is still given.
std::string os_error_text(int errno_value) {
  // The C locale keeps the text English; a user's locale must never change the error texts.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  std::string description = c_locale ? strerror_l(errno_value, c_locale) : "Unknown error";
  while (!description.empty() && (description.back() == '\n' || description.back() == '\r')) description.pop_back();
  return fmt::format("{} (os error {})", description, errno_value);
}

}  // namespace orvo
