#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace orvo::data_safety {

// Runs `work(0)` to `work(count - 1)` side by side, each on a thread of its own (the first on the calling
// thread), and answers their outcomes in index order once all have ended. No exception escapes a thread:
// one thrown there is thrown again here, after every thread has ended, as if the work had run here. Work
// that cannot get a thread runs on the calling thread instead.
template <class Work>
auto side_by_side(std::size_t count, const Work& work) -> std::vector<std::invoke_result_t<const Work&, std::size_t>> {
  using Outcome = std::invoke_result_t<const Work&, std::size_t>;
  std::vector<std::optional<Outcome>> outcomes(count);
  std::vector<std::exception_ptr> thrown(count);
  const auto serve = [&](std::size_t index) noexcept {
    try {
      outcomes[index].emplace(work(index));
    } catch (...) {
      thrown[index] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(count);
    for (std::size_t index = 1; index < count; ++index) {
      try {
        threads.emplace_back(serve, index);
      } catch (const std::system_error&) {
        serve(index);
      }
    }
    if (count > 0) serve(0);
  }
  for (const auto& exception : thrown)
    if (exception) std::rethrow_exception(exception);
  std::vector<Outcome> ordered;
  ordered.reserve(count);
  for (auto& outcome : outcomes) ordered.push_back(std::move(*outcome));
  return ordered;
}

}  // namespace orvo::data_safety
