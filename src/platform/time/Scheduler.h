#pragma once
// Scheduler: owns every running routine and resumes them at the frame's routine moments.
// Waits set during a pass are honoured from the next pass on, so `co_await next_frame()`
// always means the next frame, wherever the routine was started.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/time/Routine.h"
#include "platform/time/Time.h"

namespace eng {

class Log;

class Scheduler {
 public:
  Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineRef start(Behaviour* owner, Routine r);
  void stop(std::uint64_t id);
  void stop_all(Behaviour* owner);
  bool running(std::uint64_t id) const { return live_.count(id) != 0; }
  std::size_t count() const { return live_.size(); }

  // The two routine moments of the frame.
  void run_frame_pass();
  void run_end_of_frame_pass();

  // Used by the awaiters.
  void suspend(RoutineState* s, Wait kind, double amount);
  bool wait_on(RoutineState* s, std::uint64_t target);  // false when the target has ended
  void finished(RoutineState* s);
  Log& log() { return log_; }

 private:
  void resume(RoutineState* s);
  void kill(RoutineState* s);
  void release(RoutineState* s);
  void wake_waiters(RoutineState* s);
  void drain_ready();
  void run_frame_list();
  void run_timed_list();

  // A timed wait keeps what decides it is due beside the routine, so the pass reads only this
  // list until a wait runs out: a large scene's routines lie all over the heap.
  struct Timed {
    double until;
    long since;
    bool unscaled;
    RoutineState* state;
  };

  const Time& time_;
  Log& log_;
  std::uint64_t next_id_ = 1;
  long pass_ = 0;  // counts routine passes; a wait set in pass p is honoured from pass p+1
  std::unordered_map<std::uint64_t, RoutineState*> live_;
  std::vector<RoutineState*> frame_, end_, ready_, batch_, work_;
  std::vector<Timed> timed_, timed_work_;
};

}  // namespace eng
