#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "core/json.hpp"

namespace orvo {

// What a command needs of the program that hosts it: the application-data folder and a way to send an
// event to the page. The desktop shell and the test host each make one; tests make their own.
class AppHandle {
 public:
  using EventSink = std::function<void(std::string_view name, const Json& payload)>;

  AppHandle(std::optional<std::filesystem::path> app_data_dir, EventSink sink)
      : app_data_dir_(std::move(app_data_dir)), sink_(std::move(sink)) {}

  // None when the folder cannot be resolved.
  const std::optional<std::filesystem::path>& app_data_dir() const { return app_data_dir_; }

  // A failure to deliver is ignored: an event never changes the outcome of what raised it.
  void emit(std::string_view name, const Json& payload) const noexcept {
    try {
      if (sink_) sink_(name, payload);
    } catch (...) {  // NOLINT(bugprone-empty-catch): the event is dropped, and the outcome stays as it was
    }
  }

 private:
  std::optional<std::filesystem::path> app_data_dir_;
  EventSink sink_;
};

// The managed application state every command receives. It holds nothing: each command opens its own
// connection to the working database.
struct Database {};

}  // namespace orvo
