#include "engine/OrderedWorker.h"

#include <utility>

namespace zanto::engine {

TOrderedWorker::TOrderedWorker(size_t heavyLimit, size_t lightLimit)
    : HeavyLimit_(heavyLimit < 1 ? 1 : heavyLimit),
      LightLimit_(lightLimit < 1 ? 1 : lightLimit),
      Thread_([this] { Loop(); }) {}

TOrderedWorker::~TOrderedWorker() { Close(true); }

void TOrderedWorker::Submit(Job job, bool heavy) {
  std::unique_lock lock(Mutex_);
  Changed_.wait(lock, [&] {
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
  if (Thread_.joinable()) Thread_.join();
}

void TOrderedWorker::Loop() {
  std::unique_lock lock(Mutex_);
  while (true) {
    Changed_.wait(lock, [&] { return Closed_ || !Queue_.empty(); });
    if (Queue_.empty()) return;  // closed and drained
    TEntry entry = std::move(Queue_.front());
    Queue_.pop_front();
    if (entry.Heavy) --Heavy_;
    lock.unlock();
    // A slot is free: a waiting producer may go on while this job runs.
    Changed_.notify_all();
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
    }
    // After a failure Submit refuses new jobs, so the queue stays empty until Close.
  }
}

}  // namespace zanto::engine
