/*
 * Builds request addresses, starts exchanges and turns each finished one into a single report.
 * Start takes a hold on the screen lock and hands the exchange to a PendingCall; Finish gives that
 * hold back when the exchange is done, and the destructor does so for a call dropped earlier. The
 * holds share one static counter, so overlapping calls show the lock once. Run wraps the sequence
 * in a coroutine that waits for the exchange before calling Finish.
 */
#include "backend/http_request.h"

#include "backend/helper.h"
#include "net/log.h"
#include "platform/engine/platform.h"

namespace {

using t2::engine::HttpOutcome;

TransportResult ResultOf(const t2::engine::HttpResponse& r) {
  switch (r.outcome) {
    case HttpOutcome::Completed:
      // A redirect is never followed: it arrives here as its 3xx status.
      return r.status >= 200 && r.status < 300 ? TransportResult::Success
                                               : TransportResult::ProtocolError;
    case HttpOutcome::Incomplete:
      return TransportResult::DataProcessingError;
    // Naming these outcomes instead of using a default lets the compiler warn when a new one is
    // added.
    case HttpOutcome::Unreachable:
    case HttpOutcome::TimedOut:
    case HttpOutcome::CertificateRejected:
    case HttpOutcome::Aborted:
    case HttpOutcome::InProgress:
      break;
  }
  return TransportResult::ConnectionError;
}

}  // namespace

// For "host:8443/a" and port 444 the authority is "host:8443", its colon is at 4, and the result
// is "host:444/a". A base without a scheme or a path is accepted too.
std::string HttpRequest::WithPort(std::string_view base, int port) {
  size_t scheme = base.find("://");
  size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  size_t pathStart = base.find('/', hostStart);
  if (pathStart == std::string_view::npos) pathStart = base.size();
  std::string_view authority = base.substr(hostStart, pathStart - hostStart);
  // Drop any port after the host (an IPv6 host is in brackets).
  size_t hostEnd = authority.size();
  size_t bracket = authority.rfind(']');
  size_t colon = authority.rfind(':');
  // In "[::1]" the last colon is at 2, before the bracket at 4, so it belongs to the host and
  // nothing is dropped.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket))
    hostEnd = colon;
  std::string out(base.substr(0, hostStart));
  out += authority.substr(0, hostEnd);
  out += ':' + std::to_string(port);
  out += base.substr(pathStart);
  return out;
}

std::string HttpRequest::Address(std::string_view uri, bool maintenance) {
  std::string base = maintenance ? WithPort(ApiServer, MaintenancePort) : ApiServer;
  return base + std::string(uri);
}

void HttpRequest::Hold() {
  // Only the step from 0 to 1 shows the lock; the count rises even when no ScreenLock is set.
  if (_pending++ == 0 && ScreenLock) ScreenLock(true);
}

void HttpRequest::Release() {
  // The first test keeps the count from going negative when a call started before Reset is
  // released after it.
  if (_pending > 0 && --_pending == 0 && ScreenLock) ScreenLock(false);
}

void HttpRequest::Reset() {
  _pending = 0;
  ScreenLock = nullptr;
  LogicErrorHandler = nullptr;
  ApiServer = T2_API_SERVER;
  MaintenancePort = DEFAULT_MAINTENANCE_PORT;
  TrustedCaFile.clear();
}

std::unique_ptr<HttpRequest::PendingCall> HttpRequest::Start(std::string_view uri,
                                                             HttpMethod method, std::string json,
                                                             HttpsResponseDelegate response,
                                                             bool maintenance) {
  t2::engine::HttpRequest request;
  request.method = std::string(Name(method));
  request.url = Address(uri, maintenance);
  request.headers.emplace_back("Content-Type", "application/json");
  // For a GET the json argument is ignored.
  if (method != HttpMethod::GET) {
    request.body = std::move(json);
    request.sendBody = true;
  }
  request.timeoutSeconds = TIMEOUT_SECONDS;
  request.redirectLimit = 0;
  request.expectContinue = false;
  request.caFile = TrustedCaFile;
  // The body holds the user key: only the address goes to the log.
  Log::Info("Request Rui:" + request.url);
  Hold();
  auto exchange = t2::engine::Platform::Http().Send(std::move(request));
  // The new PendingCall starts with _holdsLock true and so takes over the hold made above.
  return std::make_unique<PendingCall>(std::move(exchange), std::move(response));
}

HttpRequest::PendingCall::PendingCall(std::shared_ptr<t2::engine::HttpExchange> exchange,
                                      HttpsResponseDelegate response)
    : _exchange(std::move(exchange)), _response(std::move(response)) {}

HttpRequest::PendingCall::~PendingCall() {
  if (!_finished && _exchange && !_exchange->IsDone()) _exchange->Abort();
  // Finish clears this flag, so a finished call does not release its hold twice.
  if (_holdsLock) HttpRequest::Release();
}

void HttpRequest::PendingCall::Finish() {
  if (_finished || !IsDone()) return;
  _finished = true;
  // The hold is given back before any callback runs, so the lock does not wait on the callback's
  // work.
  _holdsLock = false;
  HttpRequest::Release();
  const auto& reply = _exchange->Response();
  TransportResult result = ResultOf(reply);
  if (result == TransportResult::Success) {
    // A 2xx status is not enough: a body that does not parse as BaseAck is reported as a
    // processing error.
    std::optional<BaseAck> ack;
    try {
      ack = Helper::Parse<BaseAck>(reply.body);
    } catch (const InvalidDataError&) {
      result = TransportResult::DataProcessingError;
    }
    if (ack && ack->IsLogicError) {
      if (HttpRequest::LogicErrorHandler) HttpRequest::LogicErrorHandler();
      // A refused reply goes to the handler alone; the caller's own callback does not run.
      return;
    }
  }
  if (result != TransportResult::Success) {
    std::string line = "network error: " + std::string(Name(result));
    if (!reply.error.empty()) line += " (" + reply.error + ")";
    if (result == TransportResult::ProtocolError) line += " status " + std::to_string(reply.status);
    Log::Error(line);
  }
  if (_response) _response(result, reply.body);
}

t2::engine::Routine HttpRequest::Run(std::string uri, HttpMethod method, std::string json,
                                     HttpsResponseDelegate response, bool maintenance) {
  auto call = Start(uri, method, std::move(json), std::move(response), maintenance);
  PendingCall* pending = call.get();
  // The raw pointer stays valid because call lives in the same coroutine frame; destroying the
  // frame while it waits destroys the call, which aborts the exchange.
  co_await t2::engine::WaitUntil{[pending] { return pending->IsDone(); }};
  call->Finish();
}
