/*
 * Posts a fixed body to a fixed address from one worker thread; Update only decides when, and
 * _abort lets the destructor cut a post short.
 */
#include "server/status_reporter.h"

#include <exception>

#include "core/util.h"
#include "net/async_http.h"
#include "net/log.h"
#include "net/worker_pool.h"
#include "server/server_impl.h"

StatusReporter::StatusReporter()
    : _serverInfoApiUri(ServerImpl::GetStatusReporterUri()),
      _requestBody(ServerImpl::GetStatusReporterBody()),
      _pool(std::make_unique<WorkerPool>(1)) {}

StatusReporter::~StatusReporter() {
  _abort.store(true, std::memory_order_release);
  _pool.reset();
}

void StatusReporter::Update() {
  if (_serverInfoApiUri.empty() || _requestBody.empty()) return;
  int64_t now = Util::GetTimestamp();
  if (now < _timestamp + INTERVAL) return;
  // Stamped when queued, not when delivered, so a failed report is not retried before the next
  // interval: one queued at 100000 is followed at 160000 at the earliest.
  _timestamp = now;
  _pool->Post([this] { Report(); });
}

void StatusReporter::Report() {
  try {
    AsyncHttp http(AsyncHttp::DEFAULT_TIMEOUT_MSEC, &_abort);
    // The reply is not read; a refusal is logged by the HTTP layer.
    http.Post(_serverInfoApiUri, _requestBody);
  } catch (const std::exception& e) {
    // An exception after the abort is expected at shutdown and is not reported.
    if (_abort.load(std::memory_order_acquire)) return;
    Log::Error(std::string("Report Error: ") + e.what());
    ServerImpl::CaptureException(e);
  }
}
