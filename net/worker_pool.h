// A small pool of worker threads for short blocking jobs of the loop services. Threads start
// on the first job; destruction drops jobs not yet started and joins the workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  explicit WorkerPool(size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The job may be move-only; an exception it throws stays inside it.
  template <class F>
  void Post(F&& job) {
    Push(std::packaged_task<void()>(std::forward<F>(job)));
  }

 private:
  void Push(std::packaged_task<void()> job);
  void Run();

  const size_t _size;
  std::mutex _sync;
  std::condition_variable _wake;
  std::deque<std::packaged_task<void()>> _jobs;
  std::vector<std::thread> _threads;
  bool _stopping = false;
};
