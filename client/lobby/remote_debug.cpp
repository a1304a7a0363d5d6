/*
 * Gathers log lines in memory and uploads them as JSON with PUT requests. The static Log appends
 * to the current instance's list; Upload waits until there are rows, takes them through TakeBody
 * and awaits the reply before sending more, so one instance has at most one request in flight.
 * TestChildName is separate and simply logs the names of its owner's children.
 */
#include "client/lobby/remote_debug.h"

#include "backend/http_request.h"
#include "core/util.h"
#include "net/log.h"
#include "platform/engine/http_client.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"

namespace eng = t2::engine;

// nlohmann::json finds these overloads by argument-dependent lookup; the one for LogList relies on
// this one for its rows.
void to_json(nlohmann::json& j, const LogRow& row) { j = {{"timestamp", row.timestamp}, {"log", row.log}}; }
void to_json(nlohmann::json& j, const LogList& rows) { j = {{"list", rows.list}}; }

std::unique_ptr<eng::Component> RemoteDebug::Clone() const {
  auto copy = std::make_unique<RemoteDebug>();
  // Only the address is copied; rows already gathered stay with the source.
  copy->url = url;
  return copy;
}

void RemoteDebug::OnCreated() { Instance = this; }

void RemoteDebug::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void RemoteDebug::OnFirstFrame() {
  // Log lines leave the device only from a debug build and only over https.
  if (!eng::Platform::App().debugBuild) return;
  // The leading :: is needed on the logger, since plain Log inside this class means its own static
  // method.
  if (!url.starts_with("https://")) {
    ::Log::Error("RemoteDebug: the upload address is not https; nothing is sent");
    return;
  }
  StartRoutine(Upload());
}

void RemoteDebug::Log(const std::string& text) {
  // With no live instance the line is dropped.
  if (Instance) Instance->Add(text);
}

void RemoteDebug::Add(const std::string& text) { logList.list.push_back({Util::GetTimestamp(), text}); }

std::string RemoteDebug::TakeBody() {
  LogList body;
  // The swap empties the shared list at once, so lines added during the upload go into the next
  // body.
  body.list.swap(logList.list);
  if (body.list.size() > MAX_ROWS) {
    const size_t dropped = body.list.size() - MAX_ROWS;
    // Keeps the oldest rows. With MAX_ROWS + 3 waiting, the newest 3 are cut and a closing row
    // says so, making MAX_ROWS + 1 entries in all.
    body.list.resize(MAX_ROWS);
    body.list.push_back({Util::GetTimestamp(), std::to_string(dropped) + " more lines dropped"});
  }
  return nlohmann::json(body).dump();
}

eng::Routine RemoteDebug::Upload() {
  for (;;) {
    if (logList.list.empty()) {
      // Yielding a frame is essential: without it an empty list would spin here forever and block
      // the game.
      co_await eng::NextFrame{};
      continue;
    }
    eng::HttpRequest req;
    req.method = "PUT";
    req.url = url;
    req.headers = {{"Content-Type", "application/json"}};
    req.body = TakeBody();
    req.caFile = ::HttpRequest::TrustedCaFile;  // the process's trust roots
    auto exchange = eng::Platform::Http().Send(std::move(req));
    // A raw pointer in the wait: the frame keeps the exchange alive, and GCC 12 destroys a
    // co_await operand's captures twice.
    const eng::HttpExchange* pending = exchange.get();
    co_await eng::WaitUntil{[pending] { return pending->IsDone(); }};
    const auto& reply = exchange->Response();
    // A completed exchange can still carry an HTTP error status, which is logged when there is no
    // error text. The rows have already left the list and are not queued again.
    if (reply.outcome != eng::HttpOutcome::Completed || reply.IsHttpError())
      ::Log::Error("RemoteDebug: " + (reply.error.empty() ? "status " + std::to_string(reply.status) : reply.error));
  }
}

void TestChildName::OnFirstFrame() {
  std::string names;
  for (const eng::Object* child : Owner().Children()) names += child->Name() + ",";
  ::Log::Info(names);
}
