#pragma once
// A thread that runs jobs one at a time in the order they were submitted, fed through a small
// bounded queue. The transcode loop uses it to run the outputs (hook, filters, encoders, muxer)
// beside the reading and decoding: the queue is short so that a stop or a pause takes effect
// within a few pictures and only a few decoded pictures are held at once.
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
  TOrderedWorker(size_t heavyLimit, size_t lightLimit);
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

  const size_t HeavyLimit_;
  const size_t LightLimit_;
  std::mutex Mutex_;  // guards everything below
  std::condition_variable Changed_;
  std::deque<TEntry> Queue_;
  size_t Heavy_ = 0;  // heavy entries in Queue_
  bool Closed_ = false;
  std::exception_ptr Failure_;
  std::thread Thread_;  // last: starts once the state above exists
};

}  // namespace zanto::engine
