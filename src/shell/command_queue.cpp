#include "shell/command_queue.hpp"

#include <glib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace orvo::shell {
namespace {

// GLib hands an idle source's data from the worker to the main thread under locks of its own, which
// ThreadSanitizer cannot see in the uninstrumented library; its build is told of the hand-off here.
void handing_to_main_loop([[maybe_unused]] void* data) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(data);
#endif
}

void taken_from_main_loop([[maybe_unused]] void* data) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(data);
#endif
}

}  // namespace

struct CommandQueue::State : std::enable_shared_from_this<State> {
  // A job's outcome with the events raised while it ran; or events alone, raised while no job ran; or a
  // step the job in progress handed over, after the events raised before it.
  struct Finished {
    std::unique_ptr<Job> job;
    std::vector<Event> events;
    std::function<void()> step;
  };

  explicit State(std::function<void(const Event&)> emit) : emit(std::move(emit)) {}

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stopped || (!held && !waiting.empty()); });
      if (stopped) return;
      std::unique_ptr<Job> job = std::move(waiting.front());
      waiting.pop_front();
      running = job.get();
      lock.unlock();

      job->run();
      const bool holds = job->holds_queue();

      lock.lock();
      running = nullptr;
      // Even after a stop the job goes to the main thread, which alone may destroy it.
      finished.push_back({std::move(job), std::move(raised)});
      raised.clear();
      held = holds;
      schedule_delivery();
    }
  }

  // Under the lock. An idle source attached to the default context, rather than g_main_context_invoke,
  // which would run the delivery right here whenever this thread could acquire that context.
  void schedule_delivery() {
    if (delivery_scheduled) return;
    delivery_scheduled = true;
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    auto* data = new std::shared_ptr<State>(shared_from_this());
    g_source_set_callback(source, &State::deliver_finished, data,
                          [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
    handing_to_main_loop(data);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
  }

  // On the main thread: every finished job in order, each after its events. A delivery may stop the queue.
  static gboolean deliver_finished(gpointer data) {
    taken_from_main_loop(data);
    State& state = **static_cast<std::shared_ptr<State>*>(data);
    for (;;) {
      Finished next;
      {
        std::lock_guard lock(state.mutex);
        if (state.stopped || state.finished.empty()) {
          state.delivery_scheduled = false;
          return G_SOURCE_REMOVE;
        }
        next = std::move(state.finished.front());
        state.finished.pop_front();
      }
      for (const auto& event : next.events) state.emit(event);
      if (next.step) next.step();
      if (next.job) next.job->deliver();
    }
  }

  std::function<void(const Event&)> emit;
  const std::thread::id main_thread = std::this_thread::get_id();
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::unique_ptr<Job>> waiting;
  std::deque<Finished> finished;
  std::vector<Event> raised;  // by the job in progress
  Job* running = nullptr;     // the job in progress, owned by the worker meanwhile
  bool held = false;
  bool stopped = false;
  bool delivery_scheduled = false;
  std::thread worker;
};

CommandQueue::CommandQueue(std::function<void(const Event&)> emit) : state_(std::make_shared<State>(std::move(emit))) {
  state_->worker = std::thread([state = state_.get()] { state->work(); });
}

CommandQueue::~CommandQueue() { stop(); }

void CommandQueue::push(std::unique_ptr<Job> job) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopped) return;  // the job is destroyed on leaving
    state_->waiting.push_back(std::move(job));
  }
  state_->wake.notify_one();
}

void CommandQueue::resume() {
  {
    std::lock_guard lock(state_->mutex);
    state_->held = false;
  }
  state_->wake.notify_one();
}

void CommandQueue::stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    if (state_->running) state_->running->interrupt();
  }
  state_->wake.notify_one();
  if (state_->worker.joinable()) state_->worker.join();
  std::deque<std::unique_ptr<Job>> waiting;
  std::deque<State::Finished> finished;
  {
    std::lock_guard lock(state_->mutex);
    waiting.swap(state_->waiting);
    finished.swap(state_->finished);
  }
  // Destroyed here, outside the lock: a job's destructor answers whoever still waits for it.
}

void CommandQueue::hand_over(std::function<void()> step) {
  State& state = *state_;
  std::lock_guard lock(state.mutex);
  if (state.stopped) return;
  state.finished.push_back({nullptr, std::move(state.raised), std::move(step)});
  state.raised.clear();
  state.schedule_delivery();
}

bool CommandQueue::collect(std::string_view name, const Json& payload) {
  State& state = *state_;
  if (std::this_thread::get_id() == state.main_thread) return false;
  std::lock_guard lock(state.mutex);
  if (state.stopped) return true;  // nobody is left to see it
  if (state.running) {
    state.raised.push_back({std::string(name), payload});
  } else {
    state.finished.push_back({nullptr, {{std::string(name), payload}}});
    state.schedule_delivery();
  }
  return true;
}

}  // namespace orvo::shell
