/*
 * Drives coroutines by keeping one RoutineState per routine and moving it between wait lists. An
 * awaiter finds its state through the promise and files it under a frame, end-of-frame or timed
 * list, or among another routine's waiters; the passes later take it out and call resume(). Ending
 * takes two steps: release() destroys the coroutine frame at once, but a state still named by a
 * wait list is deleted only when that list reaches it. Code here must therefore not touch a state
 * after resume(), kill() or release() returns.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Prefetch.h"

namespace eng {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void Routine::promise_type::Final::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  // The coroutine stays suspended at its end, so resume() can destroy the frame once control is
  // back there.
  if (RoutineState* s = h.promise().state) s->sched->finished(s);
}

void Routine::promise_type::unhandled_exception() {
  // Game code raises nothing by design; an escaped exception is a bug worth stopping on.
  std::terminate();
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) {
  RoutineState* parent = awaiting.promise().state;
  RoutineRef child = parent->sched->start(parent->owner, std::move(*this));
  // The child may already have ended in its first step, or been refused and left id 0, which
  // next_id_ never hands out. wait_on() then returns false and the parent goes on without
  // suspending.
  return parent->sched->wait_on(parent, child.id());
}

bool RoutineRef::running() const { return sched_ && sched_->running(id_); }

bool RoutineRef::await_suspend(std::coroutine_handle<Routine::promise_type> awaiting) {
  RoutineState* s = awaiting.promise().state;
  return s->sched->wait_on(s, id_);
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  RoutineState* s = h.promise().state;
  s->sched->suspend(s, kind, amount);
}

Scheduler::~Scheduler() {
  std::vector<RoutineState*> all;
  // Copied first because kill() erases from live_. States still queued survive their kill and are
  // deleted from the lists below.
  for (auto& [id, s] : live_) all.push_back(s);
  for (RoutineState* s : all) kill(s);
  for (auto* list : {&frame_, &end_, &ready_})
    for (RoutineState* s : *list)
      if (s->killed || s->done) delete s;
  for (Timed& t : timed_)
    if (t.state->killed || t.state->done) delete t.state;
}

RoutineRef Scheduler::start(Behaviour* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return {};
  if (!owner || owner->destroyed() || !owner->object().active_in_hierarchy()) {
    log_.line("routine: cannot start on " + (owner ? owner->object().path() : std::string("nothing")) +
              " because the object is inactive or destroyed");
    h.destroy();
    return {};
  }
  auto* s = new RoutineState;
  s->handle = h;
  s->sched = this;
  s->owner = owner;
  s->id = next_id_++;
  h.promise().state = s;
  live_[s->id] = s;
  owner->routines_.push_back(s);
  // The id is copied because the first step may run to the end, and resume() then deletes the
  // state.
  std::uint64_t id = s->id;
  resume(s);
  return RoutineRef(this, id);
}

void Scheduler::stop(std::uint64_t id) {
  auto it = live_.find(id);
  if (it != live_.end()) kill(it->second);
}

void Scheduler::stop_all(Behaviour* owner) {
  // A copy, since release() erases from owner->routines_ during the loop.
  std::vector<RoutineState*> mine = owner->routines_;
  for (RoutineState* s : mine) kill(s);
}

void Scheduler::resume(RoutineState* s) {
  s->running = true;
  s->handle.resume();
  s->running = false;
  // Stopping a routine from inside its own code only marks it; its frame can be destroyed here,
  // once it is off the stack.
  if (s->done || s->killed) release(s);
}

void Scheduler::suspend(RoutineState* s, Wait kind, double amount) {
  if (s->killed) return;
  s->wait = kind;
  s->queued = true;
  s->since = time_.frame;
  switch (kind) {
    case Wait::NextFrame:
      frame_.push_back(s);
      break;
    case Wait::EndOfFrame:
      s->since = pass_;
      end_.push_back(s);
      break;
    case Wait::Seconds:
      timed_.push_back({time_.time + amount, s->since, false, s});
      break;
    case Wait::UnscaledSeconds:
      timed_.push_back({time_.unscaled_time + amount, s->since, true, s});
      break;
    default:
      s->queued = false;
      break;
  }
}

bool Scheduler::wait_on(RoutineState* s, std::uint64_t target) {
  auto it = live_.find(target);
  // Waiting on itself would never end, so it is refused like a target that has already ended.
  if (it == live_.end() || it->second == s) return false;
  s->wait = Wait::Routine;
  s->waiting_on = target;
  it->second->waiters.push_back(s);
  return true;
}

void Scheduler::finished(RoutineState* s) {
  s->done = true;
  wake_waiters(s);
}

void Scheduler::wake_waiters(RoutineState* s) {
  for (RoutineState* w : s->waiters) {
    if (w->killed) continue;
    w->wait = Wait::None;
    w->waiting_on = 0;
    w->queued = true;
    ready_.push_back(w);
  }
  s->waiters.clear();
}

void Scheduler::kill(RoutineState* s) {
  if (s->killed || s->done) return;
  s->killed = true;
  // A routine waiting on another is in no wait list, so release() deletes it at once; the target
  // must forget it first.
  if (s->wait == Wait::Routine) {
    auto it = live_.find(s->waiting_on);
    if (it != live_.end()) std::erase(it->second->waiters, s);
  }
  wake_waiters(s);
  if (!s->running) release(s);
}

void Scheduler::release(RoutineState* s) {
  live_.erase(s->id);
  if (s->owner) std::erase(s->owner->routines_, s);
  s->owner = nullptr;
  if (s->handle) {
    Routine::Handle h = s->handle;
    s->handle = {};
    h.destroy();  // runs the destructors of the routine's locals
  }
  s->killed = true;
  // While queued, a wait list still holds the pointer, and that list deletes the state when it
  // finds killed set.
  if (!s->queued) delete s;
}

void Scheduler::drain_ready() {
  // Resumed routines may end and wake others into ready_, so this repeats until a chain of waiters
  // has fully unwound.
  while (!ready_.empty()) {
    batch_.clear();
    batch_.swap(ready_);
    for (RoutineState* s : batch_) {
      s->queued = false;
      if (s->killed) {
        delete s;
        continue;
      }
      resume(s);
    }
  }
}

void Scheduler::run_frame_list() {
  // Swapped with a kept list, so neither gives up its memory from frame to frame.
  work_.swap(frame_);
  const std::size_t n = work_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 8 < n) prefetch(work_[i + 8]);  // the state's first line: all the pass reads of it
    if (i + 4 < n) {
      prefetch(work_[i + 4]->handle.address());
      if (const Behaviour* owner = work_[i + 4]->owner) prefetch(owner, sizeof(Behaviour));
    }
    RoutineState* s = work_[i];
    if (s->killed) {
      delete s;
      continue;
    }
    // A wait begun in frame 8 before this pass has since 8 and is kept; in frame 9 it is resumed.
    if (s->since >= time_.frame) {
      frame_.push_back(s);
      continue;
    }
    s->queued = false;
    resume(s);
  }
  work_.clear();
}

// A routine stopped while it waits stays listed until its time comes, and is let go then.
void Scheduler::run_timed_list() {
  timed_work_.swap(timed_);
  for (const Timed& t : timed_work_) {
    // Both conditions must hold, so seconds(0) still waits for a later frame. A wait of 0.5 begun
    // at time 2.0 is due from 2.5 on, by the clock it was set against.
    bool due = t.since < time_.frame && (t.unscaled ? time_.unscaled_time : time_.time) >= t.until;
    if (!due) {
      timed_.push_back(t);
      continue;
    }
    RoutineState* s = t.state;
    if (s->killed) {
      delete s;
      continue;
    }
    s->queued = false;
    resume(s);
  }
  timed_work_.clear();
}

void Scheduler::run_frame_pass() {
  drain_ready();
  run_frame_list();
  run_timed_list();
  drain_ready();
}

void Scheduler::run_end_of_frame_pass() {
  drain_ready();
  std::vector<RoutineState*> work;
  work.swap(end_);
  // Counted up before anything resumes: a wait set before pass 5 ran carries 5 and is served now,
  // while one set by a routine resumed here carries 6 and lands in the emptied end_.
  long pass = pass_++;
  for (RoutineState* s : work) {
    if (s->killed) {
      delete s;
      continue;
    }
    if (s->since > pass) {
      end_.push_back(s);
      continue;
    }
    s->queued = false;
    resume(s);
  }
  drain_ready();
}

}  // namespace eng
