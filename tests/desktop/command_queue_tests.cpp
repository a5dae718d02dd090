// The queue that runs the page's commands off the main loop: what reaches the main thread, in which order,
// and that nothing of a job is touched off it but its work.

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/command_queue.hpp"
#include "view_driver.hpp"

namespace orvo::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// What the main thread saw, with the thread each thing happened on.
struct Log {
  std::vector<std::string> seen;
  std::vector<std::thread::id> threads;
  void add(std::string what) {
    seen.push_back(std::move(what));
    threads.push_back(std::this_thread::get_id());
  }
};

// A job that raises an event on the worker and one from a thread of its own, unless told to raise none.
class Job : public shell::CommandQueue::Job {
 public:
  Job(shell::CommandQueue& queue, Log& log, std::string name, bool raises)
      : queue_(queue), log_(log), name_(std::move(name)), raises_(raises) {}
  ~Job() override { log_.add("destroyed " + name_); }

  void run() override {
    if (!raises_) return;
    queue_.collect("event", Json(name_ + " on the worker"));
    std::thread([&] { queue_.collect("event", Json(name_ + " on its own thread")); }).join();
  }
  void deliver() override { log_.add("delivered " + name_); }

 private:
  shell::CommandQueue& queue_;
  Log& log_;
  std::string name_;
  bool raises_;
};

TEST(CommandQueue, EventsRaisedOffTheMainThreadArriveThereBeforeTheirJobInOrder) {
  Log log;
  shell::CommandQueue queue(
      [&](const shell::CommandQueue::Event& event) { log.add(event.payload.get<std::string>()); });
  EXPECT_FALSE(queue.collect("event", Json("on the main thread"))) << "the caller delivers it itself";
  queue.push(std::make_unique<Job>(queue, log, "first", true));
  queue.push(std::make_unique<Job>(queue, log, "second", false));
  ASSERT_TRUE(spin_until([&] { return log.seen.size() == 6; }));
  EXPECT_THAT(log.seen, ElementsAre("first on the worker", "first on its own thread", "delivered first",
                                    "destroyed first", "delivered second", "destroyed second"));
  EXPECT_THAT(log.threads, Each(std::this_thread::get_id()));
}

// A job hands a step of its outcome over while it goes on (a long reply's first piece): the step runs on
// the main thread after the events raised before it, and before those raised after it and the outcome.
TEST(CommandQueue, AStepHandedOverRunsOnTheMainThreadInItsTurnWhileItsJobGoesOn) {
  struct Handing : Job {
    Handing(shell::CommandQueue& queue, Log& log) : Job(queue, log, "handing", false), queue_(queue), log_(log) {}
    void run() override {
      queue_.collect("event", Json("before the step"));
      queue_.hand_over([this] {
        log_.add("step");
        stepped_ = true;
      });
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!stepped_ && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      queue_.collect("event", Json(stepped_ ? "after the step" : "the step never ran while the job went on"));
    }
    shell::CommandQueue& queue_;
    Log& log_;
    std::atomic<bool> stepped_ = false;
  };
  Log log;
  shell::CommandQueue queue(
      [&](const shell::CommandQueue::Event& event) { log.add(event.payload.get<std::string>()); });
  queue.push(std::make_unique<Handing>(queue, log));
  ASSERT_TRUE(spin_until([&] { return log.seen.size() == 5; }));
  EXPECT_THAT(log.seen,
              ElementsAre("before the step", "step", "after the step", "delivered handing", "destroyed handing"));
  EXPECT_THAT(log.threads, Each(std::this_thread::get_id()));
}

// A stop while a job is handing steps over and waits for the main thread (a long reply waiting for the
// page to take its pieces): the stop interrupts the wait rather than waiting for it for ever, no step runs
// after it, whether handed before or after, and the job is destroyed undelivered, on the main thread.
TEST(CommandQueue, AStopInterruptsAJobWaitingForTheMainThreadAndRunsNoneOfItsSteps) {
  struct Handing : Job {
    Handing(shell::CommandQueue& queue, Log& log) : Job(queue, log, "handing", false), queue_(queue), log_(log) {}
    void run() override {
      queue_.hand_over([this] { log_.add("step before the stop"); });
      handed_ = true;
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!interrupted_ && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      queue_.hand_over([this] { log_.add("step after the stop"); });
    }
    void interrupt() override { interrupted_ = true; }
    shell::CommandQueue& queue_;
    Log& log_;
    std::atomic<bool> handed_ = false;
    std::atomic<bool> interrupted_ = false;
  };
  Log log;
  shell::CommandQueue queue([&](const shell::CommandQueue::Event&) {});
  auto job = std::make_unique<Handing>(queue, log);
  const auto& handed = job->handed_;
  queue.push(std::move(job));
  while (!handed) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the main loop never turns
  const auto stopping = std::chrono::steady_clock::now();
  queue.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
  spin_for(std::chrono::milliseconds(50));
  EXPECT_THAT(log.seen, ElementsAre("destroyed handing"));
  EXPECT_THAT(log.threads, Each(std::this_thread::get_id()));
}

// A job that holds the queue keeps the next one from running until the main thread has seen its outcome
// and resumed; a stop destroys what never ran, on the main thread, without delivering it.
TEST(CommandQueue, AHoldingJobKeepsTheNextWaitingUntilTheMainThreadDecides) {
  struct Holding : Job {
    using Job::Job;
    bool holds_queue() const override { return true; }
  };
  struct Next : Job {
    Next(shell::CommandQueue& queue, Log& log, std::string name, const bool& decided, bool& saw_decision)
        : Job(queue, log, std::move(name), false), decided_(decided), saw_decision_(saw_decision) {}
    void run() override { saw_decision_ = decided_; }
    const bool& decided_;
    bool& saw_decision_;
  };
  Log log;
  bool decided = false;
  bool saw_decision = false;
  shell::CommandQueue queue(
      [&](const shell::CommandQueue::Event& event) { log.add(event.payload.get<std::string>()); });
  queue.push(std::make_unique<Holding>(queue, log, "close", false));
  queue.push(std::make_unique<Next>(queue, log, "after close", decided, saw_decision));
  ASSERT_TRUE(spin_until([&] { return log.seen.size() == 2; }));
  decided = true;
  queue.resume();
  ASSERT_TRUE(spin_until([&] { return log.seen.size() == 4; }));
  EXPECT_TRUE(saw_decision) << "the next job ran only once the main thread had decided";

  queue.push(std::make_unique<Holding>(queue, log, "exit", false));
  queue.push(std::make_unique<Job>(queue, log, "after exit", true));
  ASSERT_TRUE(spin_until([&] { return log.seen.size() == 6; }));
  queue.stop();
  queue.push(std::make_unique<Job>(queue, log, "after stop", false));
  EXPECT_THAT(log.seen,
              ElementsAre("delivered close", "destroyed close", "delivered after close", "destroyed after close",
                          "delivered exit", "destroyed exit", "destroyed after exit", "destroyed after stop"));
  EXPECT_THAT(log.threads, Each(std::this_thread::get_id()));
}

}  // namespace
}  // namespace orvo::testing
