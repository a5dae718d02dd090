#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace orvo {

// The back end's one error type. A failed command reaches the page as `display()` and nothing else.
class AppError {
 public:
  enum class Kind { Sqlite, AppDataUnavailable, InvalidRequest };
  // What gave way beneath the error, for a caller that answers a failing disk otherwise than a refused
  // request or a damaged file. It is set where the error is made, from SQLite's result code or the system's
  // errno value, and never changes the display text.
  enum class Cause { Other, DiskIo, DiskFull, Busy };

  // The database library's message for a failed call.
  static AppError sqlite(std::string message, Cause cause = Cause::Other);
  static AppError app_data_unavailable();
  static AppError invalid_request(std::string text, Cause cause = Cause::Other);
  // A failed operating-system call: the system's English description and " (os error N)", after `context`
  // and ": " when one is given.
  static AppError os_error(int errno_value, std::string_view context = {});
  static AppError os_error(const std::error_code& code);

  Cause cause() const { return cause_; }
  bool is_disk_failure() const { return cause_ == Cause::DiskIo || cause_ == Cause::DiskFull; }
  // The database message or the carried sentence, without the display prefix.
  const std::string& message() const { return message_; }
  std::string display() const;

  bool operator==(const AppError&) const = default;

 private:
  AppError(Kind kind, std::string message, Cause cause = Cause::Other)
      : kind_(kind), cause_(cause), message_(std::move(message)) {}

  Kind kind_;
  Cause cause_;
  std::string message_;
};

template <class T>
using Result = std::expected<T, AppError>;

inline std::unexpected<AppError> fail(AppError error) { return std::unexpected(std::move(error)); }
inline std::unexpected<AppError> invalid(std::string text) {
  return std::unexpected(AppError::invalid_request(std::move(text)));
}

// The English text of an errno value, whatever the user's locale, e.g. "No such file or directory (os error 2)".
std::string os_error_text(int errno_value);

}  // namespace orvo

// Propagates the error of a Result-returning expression, or yields its value.
// NOLINTBEGIN(bugprone-macro-parentheses): `var` is the name the macro declares, which takes no parentheses
#define ORVO_TRY(var, expr)                                                     \
  auto var##_result_ = (expr);                                                  \
  if (!var##_result_) return std::unexpected(std::move(var##_result_).error()); \
  auto var = std::move(*var##_result_)
// NOLINTEND(bugprone-macro-parentheses)

#define ORVO_CHECK(expr)                                             \
  do {                                                               \
    if (auto orvo_check_result_ = (expr); !orvo_check_result_)       \
      return std::unexpected(std::move(orvo_check_result_).error()); \
  } while (false)
