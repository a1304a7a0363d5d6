#pragma once
// The dedicated server's heartbeat: posts this server's description to the game API server
// once per interval, on a worker thread, so a slow API server never holds the loop.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class WorkerPool;

class StatusReporter {
 public:
  static constexpr int64_t INTERVAL = 60000;

  // Takes the address and the body from ServerImpl once; both stay fixed afterwards.
  StatusReporter();
  // Abandons a post in flight and waits for the worker.
  ~StatusReporter();
  StatusReporter(const StatusReporter&) = delete;
  StatusReporter& operator=(const StatusReporter&) = delete;

  // Once per loop pass: queues a report when the interval has passed (at once the first time).
  void Update();

  const std::string& Uri() const { return _serverInfoApiUri; }
  const std::string& Body() const { return _requestBody; }

 private:
  // On the worker: one POST; a failure is logged and handed to the crash-report hook.
  void Report();

  int64_t _timestamp = 0;
  const std::string _serverInfoApiUri;
  const std::string _requestBody;
  std::atomic<bool> _abort{false};
  std::unique_ptr<WorkerPool> _pool;
};
