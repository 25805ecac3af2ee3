#include "engine/OrderedWorker.h"

#include <utility>

#include "platform/MainThread.h"

namespace zanto::engine {

TOrderedWorker::TOrderedWorker(size_t heavyLimit, size_t lightLimit, bool pumpMainThread)
    : HeavyLimit_(heavyLimit < 1 ? 1 : heavyLimit),
      LightLimit_(lightLimit < 1 ? 1 : lightLimit),
      Pump_(pumpMainThread),
      Thread_([this] { Loop(); }) {}

TOrderedWorker::~TOrderedWorker() { Close(true); }

void TOrderedWorker::Submit(Job job, bool heavy) {
  std::unique_lock lock(Mutex_);
  WaitFor(lock, [&] {
    if (Failure_) return true;
    return heavy ? Heavy_ < HeavyLimit_ : Queue_.size() - Heavy_ < LightLimit_;
  });
  if (Failure_) std::rethrow_exception(Failure_);
  Queue_.push_back({std::move(job), heavy});
  if (heavy) ++Heavy_;
  lock.unlock();
  Changed_.notify_all();
}

void TOrderedWorker::RethrowIfFailed() {
  std::lock_guard lock(Mutex_);
  if (Failure_) std::rethrow_exception(Failure_);
}

void TOrderedWorker::Finish() {
  Close(false);
  RethrowIfFailed();
}

void TOrderedWorker::Close(bool dropQueued) {
  {
    std::lock_guard lock(Mutex_);
    Closed_ = true;
    if (dropQueued) {
      Queue_.clear();
      Heavy_ = 0;
    }
  }
  Changed_.notify_all();
  {
    std::unique_lock lock(Mutex_);
    WaitFor(lock, [&] { return Ended_; });
  }
  if (Thread_.joinable()) Thread_.join();
}

void TOrderedWorker::WaitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
  if (!Pump_) {
    Changed_.wait(lock, ready);
    return;
  }
  // The flag is read under the lock with every change, so a change either comes before the
  // owner's look at the state or wakes it.
  OwnerWaiting_ = true;
  while (!ready()) {
    lock.unlock();
    platform::TMainThread::WaitPumping([&] {
      std::lock_guard again(Mutex_);
      return ready();
    });
    lock.lock();
  }
  OwnerWaiting_ = false;
}

void TOrderedWorker::WakeOwner(bool waiting) {
  // A call queued to the main thread ends its WaitPumping's wait at once; an empty one suffices.
  if (waiting) platform::TMainThread::Queue([] {});
}

void TOrderedWorker::Loop() {
  std::unique_lock lock(Mutex_);
  while (true) {
    Changed_.wait(lock, [&] { return Closed_ || !Queue_.empty(); });
    if (Queue_.empty()) break;  // closed and drained
    TEntry entry = std::move(Queue_.front());
    Queue_.pop_front();
    if (entry.Heavy) --Heavy_;
    bool waiting = OwnerWaiting_;
    lock.unlock();
    // A slot is free: a waiting producer may go on while this job runs.
    Changed_.notify_all();
    WakeOwner(waiting);
    std::exception_ptr failure;
    try {
      entry.Run();
    } catch (...) {
      failure = std::current_exception();
    }
    // The job's captures (a picture, a packet) are released before the next one starts.
    entry.Run = nullptr;
    lock.lock();
    if (failure) {
      if (!Failure_) Failure_ = failure;
      // Nothing after a failed job may reach the output: its order would have a gap.
      Queue_.clear();
      Heavy_ = 0;
      Changed_.notify_all();
      waiting = OwnerWaiting_;
      lock.unlock();
      WakeOwner(waiting);
      lock.lock();
    }
    // After a failure Submit refuses new jobs, so the queue stays empty until Close.
  }
  Ended_ = true;
  const bool waiting = OwnerWaiting_;
  lock.unlock();
  Changed_.notify_all();
  WakeOwner(waiting);
}

}  // namespace zanto::engine
