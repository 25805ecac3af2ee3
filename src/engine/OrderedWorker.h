#pragma once
// A thread that runs jobs one at a time in the order they were submitted, fed through a small
// bounded queue. The transcode loop uses it to run the outputs (hook, filters, encoders, muxer)
// beside the reading and decoding: the queue is short so that a stop or a pause takes effect
// within a few pictures and only a few decoded pictures are held at once.
//
// An owner on the main thread keeps running the main thread's synchronised calls whenever it
// waits for the worker: a job (a hook handler, a progress event) may synchronise with it.
//
// The first exception a job raises is kept; from then on queued and later jobs are dropped, and
// the owner gets the exception back from Submit, RethrowIfFailed or Finish on its own thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace zanto::engine {

class TOrderedWorker {
 public:
  using Job = std::function<void()>;

  // heavyLimit: how many heavy jobs (decoded pictures and sound) may wait at once; lightLimit: the
  // same for light ones (packet copies, subtitles, progress), which hold little memory.
  // pumpMainThread: the owner is the main thread (platform::TMainThread).
  TOrderedWorker(size_t heavyLimit, size_t lightLimit, bool pumpMainThread);
  // Drops what is still queued and waits for the running job: the owner is leaving on an error.
  ~TOrderedWorker();
  TOrderedWorker(const TOrderedWorker&) = delete;
  TOrderedWorker& operator=(const TOrderedWorker&) = delete;

  // Queues a job, waiting while its kind's share of the queue is full. Raises the failure of an
  // earlier job instead of queueing.
  void Submit(Job job, bool heavy);
  // Raises the failure of an earlier job, if any.
  void RethrowIfFailed();
  // Runs what is queued, ends the thread and raises the first failure, if any. Once only.
  void Finish();

 private:
  struct TEntry {
    Job Run;
    bool Heavy = false;
  };
  void Loop();
  void Close(bool dropQueued);
  // Waits until ready() holds (called with the lock held, as is ready()).
  void WaitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);
  // Wakes the owner when it waits on the main thread (waiting: OwnerWaiting_ read with the change).
  void WakeOwner(bool waiting);

  const size_t HeavyLimit_;
  const size_t LightLimit_;
  const bool Pump_;
  std::mutex Mutex_;  // guards everything below
  std::condition_variable Changed_;
  std::deque<TEntry> Queue_;
  size_t Heavy_ = 0;  // heavy entries in Queue_
  bool Closed_ = false;
  bool Ended_ = false;  // the thread left its loop
  bool OwnerWaiting_ = false;  // the owner waits pumping the main thread
  std::exception_ptr Failure_;
  std::thread Thread_;  // last: starts once the state above exists
};

}  // namespace zanto::engine
