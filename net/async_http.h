// The thin HTTP layer under the loop's asynchronous HTTP and the server's heartbeat: JSON
// bodies, a status check and a failure log. Each call blocks the calling (worker) thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

struct AsyncHttpResponse {
  int32_t code = 0;
  std::string message;  // the reason phrase; empty when the reply has none
  std::string body;     // only for status 200
  bool operator==(const AsyncHttpResponse&) const = default;
};

// A request that got no reply: resolution, connection, certificate, time-out or reading.
class AsyncHttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AsyncHttp {
 public:
  static constexpr int64_t DEFAULT_TIMEOUT_MSEC = 15000;

  // `abort`, when given, stops a request in flight as soon as it reads true.
  explicit AsyncHttp(int64_t timeoutMsec = DEFAULT_TIMEOUT_MSEC, const std::atomic<bool>* abort = nullptr);

  // A status other than 200 logs "AsyncHttp.<Verb> Failed: uri status reason" and comes back
  // with an empty body; no reply at all throws AsyncHttpError.
  AsyncHttpResponse Get(const std::string& uri);
  // The body goes as UTF-8 "application/json".
  AsyncHttpResponse Put(const std::string& uri, const std::string& requestBody);
  AsyncHttpResponse Post(const std::string& uri, const std::string& requestBody);

 private:
  AsyncHttpResponse Perform(const char* verb, const char* logName, const std::string& uri,
                            const std::string* body);

  int64_t _timeoutMsec;
  const std::atomic<bool>* _abort;
};
