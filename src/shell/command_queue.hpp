#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace orvo::shell {

// One worker thread that runs jobs one at a time, in the order they were queued, while the main loop goes
// on drawing the window. Each job's outcome is delivered on the main thread (the one that made the queue,
// running GLib's default main context), with the events the job raised delivered first, in order. The
// queue is used from the main thread, except `collect`; only `Job::run` runs on the worker.
class CommandQueue {
 public:
  struct Event {
    std::string name;
    Json payload;
  };

  class Job {
   public:
    virtual ~Job() = default;
    // On the worker thread: the back end's work. Touches nothing of GTK or WebKit.
    virtual void run() = 0;
    // On the main thread, after the events that `run` raised.
    virtual void deliver() = 0;
    // True when nothing more may run until the main thread has seen the outcome and called resume() or stop().
    virtual bool holds_queue() const { return false; }
    // On the main thread while `run` is in progress, when the queue stops: a job whose run waits for the
    // main thread (a long reply waiting for the page to take its pieces) stops waiting, since the main
    // thread now waits for it.
    virtual void interrupt() {}
  };

  // `emit` delivers an event on the main thread.
  explicit CommandQueue(std::function<void(const Event&)> emit);
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;
  // Stops the queue.
  ~CommandQueue();

  void push(std::unique_ptr<Job> job);
  // Lets the worker go on after a job that held the queue.
  void resume();
  // Interrupts the job in progress, waits for it and runs nothing more. Every job not yet delivered is destroyed here,
  // on the main thread, without its outcome. Later pushes are destroyed at once.
  void stop();

  // On the worker, from the job in progress: `step` runs on the main thread in its turn, after the events
  // raised so far and before the job's outcome, while the job goes on. A long reply goes to the page so, a
  // piece at a time as it is made. After a stop the step is dropped unrun, on whichever thread holds it, so
  // it may own nothing of GTK or WebKit.
  void hand_over(std::function<void()> step);

  // Off the main thread (on the worker, or a thread a job started): keeps the event for delivery on the
  // main thread, before the outcome of the job in progress, and answers true. On the main thread it does
  // nothing and answers false: the caller delivers the event itself.
  bool collect(std::string_view name, const Json& payload);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orvo::shell
