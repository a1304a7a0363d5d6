/*
 * Runs posted jobs on at most _size threads that take them from one queue, with _sync guarding the
 * queue, the thread list and the stop flag.
 */
#include "net/worker_pool.h"

WorkerPool::WorkerPool(size_t threads) : _size(threads == 0 ? 1 : threads) {}

WorkerPool::~WorkerPool() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(_sync);
    _stopping = true;
    threads.swap(_threads);
  }
  _wake.notify_all();
  // Joined after _sync is released: a waiting worker must retake it to see _stopping, so joining
  // under the lock would hang.
  for (std::thread& t : threads) t.join();
}

void WorkerPool::Push(std::packaged_task<void()> job) {
  {
    std::lock_guard lock(_sync);
    if (_stopping) return;
    _jobs.push_back(std::move(job));
    if (_threads.size() < _size) _threads.emplace_back([this] { Run(); });
  }
  _wake.notify_one();
}

void WorkerPool::Run() {
  while (true) {
    std::packaged_task<void()> job;
    {
      std::unique_lock lock(_sync);
      _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      if (_stopping) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    job();
  }
}
