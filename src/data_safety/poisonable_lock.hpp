#pragma once

#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace orvo::data_safety {

// A process-wide lock without data that becomes broken for good when a holder ends abnormally, that is
// when an exception unwinds through the locked region: whatever it guarded may be half done.
class PoisonableLock {
 public:
  class Guard {
   public:
    explicit Guard(PoisonableLock& owner) : owner_(&owner), exceptions_(std::uncaught_exceptions()) {}
    Guard(Guard&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)), exceptions_(other.exceptions_) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (!owner_) return;
      if (std::uncaught_exceptions() > exceptions_) owner_->broken_ = true;
      owner_->mutex_.unlock();
    }

   private:
    PoisonableLock* owner_;
    int exceptions_;
  };

  // Takes the lock; none, with the lock released again, when it is broken.
  std::optional<Guard> acquire() {
    mutex_.lock();
    if (broken_) {
      mutex_.unlock();
      return std::nullopt;
    }
    return std::optional<Guard>(std::in_place, *this);
  }

 private:
  std::mutex mutex_;
  bool broken_ = false;
};

}  // namespace orvo::data_safety
