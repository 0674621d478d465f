#pragma once
// Routines: step-wise procedures of a behaviour, written as C++20 coroutines.
//
//   Routine ie_Blink() { for (;;) { flip(); co_await seconds(0.5f); } }
//   start_routine(ie_Blink());
//
// A Routine value is an unstarted coroutine; Behaviour::start_routine registers it with its
// owner and runs its first step at once. Inside a routine, co_await one of next_frame(),
// end_of_frame(), seconds(s) (scaled time), unscaled_seconds(s), a RoutineRef (waits until that
// routine ends, however it ends) or another Routine (starts it under the same owner and waits).
// A routine ends when its body returns, when it is stopped, or when its owner is destroyed or
// deactivated; routines that waited on it then go on in the same frame.
// Member-function coroutines are safe; a capturing lambda coroutine dangles once it suspends.
#include <coroutine>
#include <cstdint>
#include <vector>

namespace eng {

class Scheduler;
class Behaviour;

struct RoutineState;

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

  // Awaiting an unstarted routine starts it under the awaiting routine's owner.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<promise_type> awaiting);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

// A weak handle to a running routine; empty once it has ended.
class RoutineRef {
 public:
  RoutineRef() = default;
  RoutineRef(Scheduler* s, std::uint64_t id) : sched_(s), id_(id) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  std::uint64_t id() const { return id_; }

  bool await_ready() const noexcept { return !running(); }
  bool await_suspend(std::coroutine_handle<Routine::promise_type> awaiting);
  void await_resume() const noexcept {}

 private:
  friend class Scheduler;
  Scheduler* sched_ = nullptr;
  std::uint64_t id_ = 0;
};

enum class Wait { None, NextFrame, EndOfFrame, Seconds, UnscaledSeconds, Routine };

// On a cache line of its own, with what resuming and suspending read and write in the first:
// a large scene resumes thousands a frame from all over the heap.
struct alignas(64) RoutineState {
  Routine::Handle handle;
  Scheduler* sched = nullptr;
  Behaviour* owner = nullptr;
  long since = 0;  // frame or pass at which the wait began
  Wait wait = Wait::None;
  bool running = false;  // its code is on the stack right now
  bool done = false;
  bool killed = false;
  bool queued = false;  // sits in one of the wait lists
  std::uint64_t id = 0;
  std::uint64_t waiting_on = 0;
  std::vector<RoutineState*> waiters;
};

struct WaitAwaiter {
  Wait kind;
  double amount;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

inline WaitAwaiter next_frame() { return {Wait::NextFrame, 0}; }
inline WaitAwaiter end_of_frame() { return {Wait::EndOfFrame, 0}; }
inline WaitAwaiter seconds(double s) { return {Wait::Seconds, s}; }
inline WaitAwaiter unscaled_seconds(double s) { return {Wait::UnscaledSeconds, s}; }

}  // namespace eng
