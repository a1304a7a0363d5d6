/*
 * Performs one blocking HTTP request per call through libcurl. Get, Put and Post all lead to
 * Perform, which sets up a new handle, collects the body and reason phrase in a Transfer through
 * callbacks, and returns a response or throws. The callbacks run inside curl_easy_perform on the
 * calling thread, so a Transfer on the stack lives long enough. Between calls, an AsyncHttp object
 * keeps only its time limit and the abort flag pointer.
 */
#include "net/async_http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "net/log.h"

namespace {

// libcurl's global set-up has to come before the first handle; call_once makes threads that arrive
// together wait for a single run.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string body;
  std::string reason;
  // Not owned and may be null; the flag must outlive the request.
  const std::atomic<bool>* abort = nullptr;
};

// Called once per received piece, so it appends. Returning a different number than was passed in
// would make curl fail the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->body.append(data, size * count);
  return size * count;
}

// Keeps the reason phrase of the last status line (redirects bring several).
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    auto* t = static_cast<Transfer*>(user);
    t->reason.clear();
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    const size_t first = line.find(' ');
    const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    // The text after the second space: "HTTP/1.1 404 Not Found" gives "Not Found". A line without
    // a second space leaves the reason empty.
    if (second != std::string_view::npos) t->reason = std::string(line.substr(second + 1));
  }
  return size * count;
}

// A non-zero result makes curl stop the transfer, which Perform then reports as an AsyncHttpError.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<Transfer*>(user);
  return t->abort != nullptr && t->abort->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

AsyncHttp::AsyncHttp(int64_t timeoutMsec, const std::atomic<bool>* abort) : _timeoutMsec(timeoutMsec), _abort(abort) {}

AsyncHttpResponse AsyncHttp::Get(const std::string& uri) { return Perform("GET", "Get", uri, nullptr); }

AsyncHttpResponse AsyncHttp::Put(const std::string& uri, const std::string& requestBody) {
  return Perform("PUT", "Put", uri, &requestBody);
}

AsyncHttpResponse AsyncHttp::Post(const std::string& uri, const std::string& requestBody) {
  return Perform("POST", "Post", uri, &requestBody);
}

AsyncHttpResponse AsyncHttp::Perform(const char* verb, const char* logName, const std::string& uri,
                                     const std::string* body) {
  GlobalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw AsyncHttpError("cannot make an HTTP handle");
  // Owned here because curl does not copy the header list; it has to exist until the transfer is
  // over.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
  Transfer t;
  t.abort = _abort;
  char error[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, uri.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  // Keeps curl from using signals for time-outs, which would not suit requests on worker threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Limits the whole request, including any redirects followed; curl takes 0 as no limit.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeoutMsec));
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Certificates are always checked.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  // Progress calls are off by default, and without them the abort flag would never be looked at.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  if (body != nullptr) {
    headers.reset(curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8"));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // Changes only the method word; the POSTFIELDS option below is what makes curl send a body,
    // for PUT as well.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb);
    // An explicit size lets a body contain zero bytes. Curl keeps only the pointer, which stays
    // valid because the caller's string outlives this blocking call.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  const CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) {
    std::string text = curl_easy_strerror(rc);
    // The buffer holds curl's more specific text when there is one, and is added to the general
    // description.
    if (error[0] != '\0') text += std::string(": ") + error;
    throw AsyncHttpError(text);
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // Only 200 counts as success: a 201 or 204 is logged as a failure and returned without its body.
  if (status == 200) return {200, std::move(t.reason), std::move(t.body)};
  Log::Error(std::string("AsyncHttp.") + logName + " Failed: " + uri + " " + std::to_string(status) + " " + t.reason);
  return {static_cast<int32_t>(status), std::move(t.reason), {}};
}
