/*
 * Turns blocking HTTP calls into callbacks: Request fills a pooled item and posts it to the
 * workers, DoWork makes the call and queues the item with its response, and Update hands responses
 * out in the order they finished. Failures inside a call become ordinary responses with a status
 * code, so callers have one path to handle. Cancelling does not stop a request; it only keeps the
 * callback from running, by means of a counter per owner.
 */
#include "net/io_http.h"

#include "net/log.h"

namespace {

// The lock and the hook are built on first use and shared by every IoHttp object, so a hook can be
// set before one exists.
std::mutex& HookLock() {
  static std::mutex m;
  return m;
}
std::function<void(std::string_view)>& Hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

}  // namespace

std::string_view IoHttp::MethodName(METHOD method) {
  switch (method) {
    case METHOD::NONE: return "NONE";
    case METHOD::GET: return "GET";
    case METHOD::PUT: return "PUT";
    case METHOD::POST: return "POST";
    case METHOD::DELETE: return "DELETE";
  }
  return "UNKNOWN";
}

IoHttp::IoHttp(int64_t timeoutMsec) : _timeoutMsec(timeoutMsec), _workers(8) {}

IoHttp::~IoHttp() {
  // Requests still running give up at once; the workers are joined by _workers' destructor.
  _stopping = true;
}

void IoHttp::SetFailureHook(std::function<void(std::string_view)> hook) {
  std::lock_guard lock(HookLock());
  Hook() = std::move(hook);
}

void IoHttp::GetAsync(const std::string& uri, Callback callback, std::any token, int32_t owner) {
  Request(METHOD::GET, uri, {}, std::move(callback), std::move(token), owner);
}

void IoHttp::PutAsync(const std::string& uri, const std::string& requestBody, Callback callback, std::any token,
                      int32_t owner) {
  Request(METHOD::PUT, uri, requestBody, std::move(callback), std::move(token), owner);
}

void IoHttp::PostAsync(const std::string& uri, const std::string& requestBody, Callback callback, std::any token,
                       int32_t owner) {
  Request(METHOD::POST, uri, requestBody, std::move(callback), std::move(token), owner);
}

void IoHttp::Request(METHOD method, const std::string& uri, std::string requestBody, Callback callback,
                     std::any token, int32_t owner) {
  std::unique_ptr<Item> item;
  {
    std::lock_guard lock(_sync);
    item = _pool.Acquire();
    // Remembers the owner's counter as it stands now, for Update to compare with later.
    item->_epoch = owner == NO_OWNER ? 0 : _cancelEpoch[owner];
  }
  item->_uri = uri;
  item->_method = method;
  item->_body = std::move(requestBody);
  item->_callback = std::move(callback);
  item->_token = std::move(token);
  item->_ret = {};
  item->_owner = owner;
  // Counted before the post, because a fast worker could otherwise reach the decrement first.
  ++_inWork;
  _workers.Post([this, item = std::move(item)]() mutable { DoWork(std::move(item)); });
}

void IoHttp::DoWork(std::unique_ptr<Item> item) {
  AsyncHttp http(_timeoutMsec, &_stopping);
  const std::string_view method = MethodName(item->_method);
  try {
    switch (item->_method) {
      case METHOD::GET: item->_ret = http.Get(item->_uri); break;
      case METHOD::PUT: item->_ret = http.Put(item->_uri, item->_body); break;
      case METHOD::POST: item->_ret = http.Post(item->_uri, item->_body); break;
      // NONE and DELETE end here and are answered with 405 without any network call.
      default:
        Log::Error("AsyncHttpExec.DoWork error: Method Not Allowed " + item->_uri + " " + std::string(method));
        item->_ret = {405, "Method Not Allowed", {}};
        break;
    }
  } catch (const std::exception& e) {
    Log::Error("AsyncHttpExec.DoWork error: " + item->_uri + " " + std::string(method) + " " + e.what());
    {
      std::lock_guard lock(HookLock());
      // Runs on the worker with the hook lock held, a plain mutex, so the hook must not call
      // SetFailureHook.
      if (Hook()) Hook()(e.what());
    }
    item->_ret = {500, "Internal Server Error", {}};
  }
  std::lock_guard lock(_sync);
  _queue.push_back(std::move(item));
  --_inWork;
}

void IoHttp::Cancel(int32_t owner) {
  if (owner == NO_OWNER) return;
  std::lock_guard lock(_sync);
  // Outdates every request this owner has made so far, while later ones pick up the new value and
  // are delivered.
  ++_cancelEpoch[owner];
}

void IoHttp::Update(int64_t) {
  std::lock_guard lock(_sync);
  while (!_queue.empty()) {
    std::unique_ptr<Item> item = std::move(_queue.front());
    _queue.pop_front();
    // If owner 7's counter is 2 when a request is made, Cancel(7) raises it to 3, and the item
    // still carrying 2 is dropped here.
    const bool cancelled = item->_owner != NO_OWNER && _cancelEpoch[item->_owner] != item->_epoch;
    Callback callback = std::move(item->_callback);
    std::any token = std::move(item->_token);
    AsyncHttpResponse ret = std::move(item->_ret);
    *item = Item{};
    _pool.Release(std::move(item));
    // A cancelled item has already gone back to the pool like the others; only its callback is
    // skipped.
    if (!cancelled && callback) callback(ret, token);
  }
}

size_t IoHttp::FinishedCount() const {
  std::lock_guard lock(_sync);
  return _queue.size();
}
