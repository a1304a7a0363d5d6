#pragma once
// The engine's HTTP client: one exchange per request, carried out on a worker thread and
// handed back to the main thread when the frame polls the client. Certificate checks stay on.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace t2::engine {

struct HttpRequest {
  std::string method = "GET";  // sent as given: "GET", "POST", "PUT", "DELETE"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;       // raw bytes; sent whenever non-empty or the verb is not GET
  bool sendBody = false;  // send `body` even when empty (a POST with an empty body)
  int timeoutSeconds = 15;
  int redirectLimit = 0;  // 0: a redirect is reported as the 3xx reply, never followed
  bool expectContinue = false;
  // Trust roots (PEM file) to use instead of the system's, for a private authority.
  std::string caFile;
};

enum class HttpOutcome {
  InProgress,   // not finished yet
  Completed,    // a whole reply arrived (any status)
  Unreachable,  // no connection: name lookup, refused, reset before a reply
  TimedOut,
  CertificateRejected,
  Incomplete,   // a reply started but did not arrive whole
  Aborted,      // cancelled by the caller
};

const char* HttpOutcomeName(HttpOutcome outcome);

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::InProgress;
  long status = 0;  // the HTTP status of a completed reply
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string error;  // the transport's own text for a failure

  bool IsHttpError() const { return outcome == HttpOutcome::Completed && (status < 200 || status >= 300); }
};

// One exchange as seen from the main thread. Its state changes only inside HttpClient::Poll.
class HttpExchange {
 public:
  bool IsDone() const { return response_.outcome != HttpOutcome::InProgress; }
  const HttpResponse& Response() const { return response_; }
  // Stops the transfer; the exchange completes as Aborted on a later poll.
  void Abort();

 private:
  friend class CurlHttpClient;
  HttpResponse response_;
  std::function<void(const HttpResponse&)> onDone_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  // Starts an exchange. `onDone` (optional) runs on the main thread in the poll that completes it.
  virtual std::shared_ptr<HttpExchange> Send(HttpRequest request,
                                             std::function<void(const HttpResponse&)> onDone = {}) = 0;
  // Main thread, once per frame: publishes every finished exchange and runs their callbacks.
  virtual void Poll() = 0;
  virtual size_t Pending() const = 0;
};

// The real client over libcurl, with one worker thread that runs every transfer.
class CurlHttpClient final : public IHttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpExchange> Send(HttpRequest request,
                                     std::function<void(const HttpResponse&)> onDone = {}) override;
  void Poll() override;
  size_t Pending() const override;

 private:
  struct Job;
  void Run();
  static void ConfigureJob(void* easy, Job& job);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::unique_ptr<Job>> incoming_;
  std::vector<std::pair<std::shared_ptr<HttpExchange>, HttpResponse>> finished_;
  std::vector<std::shared_ptr<HttpExchange>> pending_;  // main thread only
  void* multi_ = nullptr;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace t2::engine
