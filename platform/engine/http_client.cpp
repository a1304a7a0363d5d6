/*
 * Runs HTTP transfers on one worker thread and brings the results back to the thread that polls.
 * Send wraps a request in a Job and queues it under mutex_; Run moves it into libcurl's multi
 * handle, drives it and puts the response in finished_; Poll copies that into the exchange and
 * calls the callback. Only incoming_, finished_ and stop_ cross threads under the lock, while
 * pending_ and each exchange's response_ belong to the polling thread. Cancelling travels
 * separately, through an atomic flag shared by exchange and job.
 */
#include "platform/engine/http_client.h"

#include <curl/curl.h>

#include <map>
#include <mutex>

namespace t2::engine {

const char* HttpOutcomeName(HttpOutcome outcome) {
  switch (outcome) {
    case HttpOutcome::InProgress: return "InProgress";
    case HttpOutcome::Completed: return "Completed";
    case HttpOutcome::Unreachable: return "Unreachable";
    case HttpOutcome::TimedOut: return "TimedOut";
    case HttpOutcome::CertificateRejected: return "CertificateRejected";
    case HttpOutcome::Incomplete: return "Incomplete";
    case HttpOutcome::Aborted: return "Aborted";
  }
  // Reached only by a value outside the enum; leaving out a default case lets the compiler warn
  // about an unnamed outcome.
  return "?";
}

// Only raises the flag, without waking the worker; Run looks at it once per loop, and after the
// transfer has finished it has no effect.
void HttpExchange::Abort() { cancel_->store(true); }

// Everything libcurl points into during one transfer. It stays at one heap address while its
// unique_ptr moves from incoming_ to the worker's map, so the pointers set in ConfigureJob remain
// valid.
struct CurlHttpClient::Job {
  HttpRequest request;
  std::shared_ptr<HttpExchange> exchange;
  std::shared_ptr<std::atomic<bool>> cancel;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};

  // Runs before the members are destroyed, so the request body and errorText still exist while the
  // easy handle is closed. The handle must have left the multi handle by then.
  ~Job() {
    if (headerList) curl_slist_free_all(headerList);
    if (easy) curl_easy_cleanup(easy);
  }
};

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  static_cast<HttpResponse*>(user)->body.append(data, size * count);
  // libcurl treats any other count as a write error and fails the transfer.
  return size * count;
}

// Called once per header line. "Content-Type: text/html" is stored as "Content-Type" and
// "text/html"; repeated names are kept in arrival order, and the blank line ending the block has
// no colon and is skipped.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* response = static_cast<HttpResponse*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    response->headers.clear();  // a new reply (after 100 Continue or a followed redirect)
    return size * count;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return size * count;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  response->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  return size * count;
}

// Certificate failures get their own outcome; other errors are split by whether a reply had begun.
// Running out of redirects, for example, ends with an error code but a 3xx status, so it counts as
// Incomplete, while a refused connection has status 0 and no body and counts as Unreachable.
HttpOutcome Classify(CURLcode code, long status, const HttpResponse& response) {
  switch (code) {
    case CURLE_OK: return HttpOutcome::Completed;
    case CURLE_OPERATION_TIMEDOUT: return HttpOutcome::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return HttpOutcome::CertificateRejected;
    default: break;
  }
  const bool replyStarted = status != 0 || !response.body.empty();
  return replyStarted ? HttpOutcome::Incomplete : HttpOutcome::Unreachable;
}

// libcurl's global setup has to come before its other calls, and several clients may be
// constructed in one process, so it runs once for all of them.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  GlobalInit();
  // Must precede the thread, since Run reads multi_ as soon as it starts.
  multi_ = curl_multi_init();
  worker_ = std::thread([this] { Run(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Cuts short the worker's wait in curl_multi_poll so that the join returns sooner. The multi
  // handle can be freed only after the join, because Run uses it to the end.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  incoming_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpExchange> CurlHttpClient::Send(HttpRequest request,
                                                   std::function<void(const HttpResponse&)> onDone) {
  auto exchange = std::make_shared<HttpExchange>();
  exchange->onDone_ = std::move(onDone);
  auto job = std::make_unique<Job>();
  job->request = std::move(request);
  job->exchange = exchange;
  job->cancel = exchange->cancel_;
  // pending_ has no lock, so Send and Poll must be called from the same thread.
  pending_.push_back(exchange);
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(job));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return exchange;
}

void CurlHttpClient::Poll() {
  // Swapping the batch out keeps the lock short and leaves it released during callbacks; a
  // callback calling Send would otherwise deadlock on mutex_.
  std::vector<std::pair<std::shared_ptr<HttpExchange>, HttpResponse>> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(finished_);
  }
  for (auto& [exchange, response] : done) {
    exchange->response_ = std::move(response);
    std::erase(pending_, exchange);
  }
  // Callbacks run after every state is published, so one may start a new exchange safely.
  for (auto& [exchange, response] : done) {
    // Moving the callback into a local frees its captures after the call, so one that holds its
    // own exchange does not keep it alive.
    if (auto cb = std::move(exchange->onDone_)) cb(exchange->response_);
  }
}

// Counts exchanges until Poll publishes them, including those the worker has already finished.
size_t CurlHttpClient::Pending() const { return pending_.size(); }

void CurlHttpClient::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::unique_ptr<Job>> active;
  // Takes the job out of the map, so it is destroyed when this returns. The order matters: detach
  // from the multi handle and read the status first, then let ~Job close the easy handle.
  auto finish = [&](CURL* easy, CURLcode code) {
    auto node = active.extract(easy);
    Job& job = *node.mapped();
    curl_multi_remove_handle(multi, easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    job.response.status = status;
    // The cancel flag outranks the result, so a transfer that completes just as Abort is called
    // still reports Aborted.
    job.response.outcome = job.cancel->load() ? HttpOutcome::Aborted : Classify(code, status, job.response);
    if (code != CURLE_OK) job.response.error = job.errorText[0] ? job.errorText : curl_easy_strerror(code);
    std::lock_guard lock(mutex_);
    finished_.emplace_back(job.exchange, std::move(job.response));
  };
  for (;;) {
    std::vector<std::unique_ptr<Job>> fresh;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      fresh.swap(incoming_);
    }
    for (auto& job : fresh) {
      CURL* easy = curl_easy_init();
      job->easy = easy;
      ConfigureJob(easy, *job);
      curl_multi_add_handle(multi, easy);
      active.emplace(easy, std::move(job));
    }
    // Collected first because finish erases from active, which would invalidate the iterator of a
    // loop over it. A job cancelled before its first curl_multi_perform ends here without being
    // sent.
    std::vector<CURL*> cancelled;
    for (auto& [easy, job] : active)
      if (job->cancel->load()) cancelled.push_back(easy);
    for (CURL* easy : cancelled) finish(easy, CURLE_ABORTED_BY_CALLBACK);

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      // finish takes both values by copy, as the message does not survive
      // curl_multi_remove_handle.
      if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
    }
    // Sleeps until there is socket activity, a wakeup or 100 ms. That limit also bounds how long
    // an Abort on a quiet transfer goes unnoticed.
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  // Detaches unfinished transfers before active is destroyed and closes them; their callbacks
  // never run.
  for (auto& [easy, job] : active) curl_multi_remove_handle(multi, easy);
}

void CurlHttpClient::ConfigureJob(void* handle, Job& job) {
  CURL* easy = static_cast<CURL*>(handle);
  const HttpRequest& r = job.request;
  curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
  // Keeps libcurl from using signals for timeouts, which is unsuitable off the main thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorText);
  // Limits the whole transfer, not just connecting: 15 becomes 15000 ms, and 0 means no limit.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds) * 1000L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.redirectLimit > 0 ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(r.redirectLimit));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!r.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, r.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job.response);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &job.response);

  for (const auto& [name, value] : r.headers)
    job.headerList = curl_slist_append(job.headerList, (name + ": " + value).c_str());
  // A header name with nothing after the colon removes the one libcurl would add itself, avoiding
  // the wait for a 100 Continue.
  if (!r.expectContinue) job.headerList = curl_slist_append(job.headerList, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job.headerList);

  const bool withBody = r.sendBody || !r.body.empty();
  if (withBody) {
    // Without an explicit size libcurl would measure the body with strlen and cut it at the first
    // zero byte. The body is not copied, so it must live as long as the job.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
  } else if (r.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  // Setting POSTFIELDS implies POST and HTTPGET implies GET, so other verbs replace just the word
  // sent: a PUT with a body uses the POST path under the name PUT.
  if (r.method != "GET" && r.method != "HEAD" && !(withBody && r.method == "POST"))
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  // A body has switched the request to POST; this restores the verb.
  if (r.method == "GET" && withBody) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
}

}  // namespace t2::engine
