// Asynchronous HTTP of the loop: requests queued on the loop thread run on worker threads and
// call back on the loop thread from a later Update, in the order in which they finished.
#pragma once

#include <any>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/simple_pool.h"
#include "net/async_http.h"
#include "net/io_singleton.h"
#include "net/unique_int.h"
#include "net/worker_pool.h"

class IoHttp : public IoSingleton<IoHttp> {
 public:
  enum class METHOD : int32_t { NONE = 0, GET = 1, PUT = 2, POST = 3, DELETE = 4 };
  static std::string_view MethodName(METHOD method);

  // Gets the response and the token the request was made with.
  using Callback = std::function<void(const AsyncHttpResponse& response, std::any& token)>;

  // Requests made under an owner key are dropped, callback and all, once the owner cancels
  // the key (an owner that goes away calls Cancel, as it removes its timers).
  static constexpr int32_t NO_OWNER = UniqueInt::INVALID_NUMBER;

  struct Item {
    std::string _uri;
    METHOD _method = METHOD::NONE;
    std::string _body;
    Callback _callback;
    std::any _token;
    AsyncHttpResponse _ret;
    int32_t _owner = NO_OWNER;
    uint64_t _epoch = 0;
  };

  // `timeoutMsec` bounds each request.
  explicit IoHttp(int64_t timeoutMsec = AsyncHttp::DEFAULT_TIMEOUT_MSEC);
  ~IoHttp() override;

  void GetAsync(const std::string& uri, Callback callback, std::any token = {}, int32_t owner = NO_OWNER);
  void PutAsync(const std::string& uri, const std::string& requestBody, Callback callback, std::any token = {},
                int32_t owner = NO_OWNER);
  void PostAsync(const std::string& uri, const std::string& requestBody, Callback callback, std::any token = {},
                 int32_t owner = NO_OWNER);
  // A record serialised to JSON text (its own to_json; enumerations as numbers).
  template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
  void PutAsync(const std::string& uri, const T& requestBody, Callback callback, std::any token = {},
                int32_t owner = NO_OWNER) {
    PutAsync(uri, nlohmann::json(requestBody).dump(), std::move(callback), std::move(token), owner);
  }
  template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
  void PostAsync(const std::string& uri, const T& requestBody, Callback callback, std::any token = {},
                 int32_t owner = NO_OWNER) {
    PostAsync(uri, nlohmann::json(requestBody).dump(), std::move(callback), std::move(token), owner);
  }
  // Any method; one other than GET, PUT and POST calls back with 405.
  void Request(METHOD method, const std::string& uri, std::string requestBody, Callback callback, std::any token,
               int32_t owner);

  // Drops the callbacks of every request made under `owner` so far.
  void Cancel(int32_t owner);

  // Loop thread: delivers finished requests.
  void Update(int64_t timestamp) override;

  // Receives the text of a request that failed without a reply (the server's crash report).
  static void SetFailureHook(std::function<void(std::string_view)> hook);

  size_t FinishedCount() const;
  // Requests sent and not yet finished (their replies are still on the way).
  size_t InWorkCount() const { return _inWork.load(); }

 private:
  void DoWork(std::unique_ptr<Item> item);

  const int64_t _timeoutMsec;
  std::atomic<bool> _stopping{false};
  std::atomic<size_t> _inWork{0};
  // Re-entrant: a callback may queue a new request.
  mutable std::recursive_mutex _sync;
  std::deque<std::unique_ptr<Item>> _queue;
  SimplePool<Item> _pool;
  std::unordered_map<int32_t, uint64_t> _cancelEpoch;
  WorkerPool _workers;  // last: joined before the rest goes
};
