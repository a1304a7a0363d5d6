#pragma once
// The client's one way to reach the game API server: one HTTPS exchange per request record,
// reported once to a callback with its transport result and reply text. Refused replies go to
// the process-wide logic-error handler; a screen lock blocks input while any call is pending.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>  // before routine.h, which uses std::exchange

#include "data/envelope.h"
#include "platform/engine/http_client.h"
#include "platform/engine/routine.h"

#ifndef T2_API_SERVER
#define T2_API_SERVER "https://127.0.0.1:8443/"
#endif

using HttpsResponseDelegate = std::function<void(TransportResult, const std::string&)>;
using LogicErrorDelegate = std::function<void()>;

class HttpRequest {
 public:
  static constexpr int TIMEOUT_SECONDS = 15;
  static constexpr int DEFAULT_MAINTENANCE_PORT = 444;

  // Base address of the game API server, ending in "/".
  static inline std::string ApiServer = T2_API_SERVER;
  // The port of the maintenance query on the same host.
  static inline int MaintenancePort = DEFAULT_MAINTENANCE_PORT;
  // Trust roots (PEM) for a private authority; empty means the system's. Verification of the
  // server's certificate and host name is never switched off.
  static inline std::string TrustedCaFile;
  // Shown (true) while at least one call is pending, hidden (false) when the last completes.
  static inline std::function<void(bool shown)> ScreenLock;
  static inline LogicErrorDelegate LogicErrorHandler;

  // One exchange in flight. Dropping it before it completes abandons the exchange: no callback
  // runs and its hold on the screen lock is released.
  class PendingCall {
   public:
    PendingCall(std::shared_ptr<t2::engine::HttpExchange> exchange, HttpsResponseDelegate response);
    ~PendingCall();
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;

    bool IsDone() const { return _exchange->IsDone(); }
    // Once done: hides the lock (when this was the last call) and reports the outcome.
    void Finish();

   private:
    std::shared_ptr<t2::engine::HttpExchange> _exchange;
    HttpsResponseDelegate _response;
    bool _holdsLock = true;
    bool _finished = false;
  };

  // Starts the exchange of an already serialised packet; the engine's frame poll completes it.
  static std::unique_ptr<PendingCall> Start(std::string_view uri, HttpMethod method,
                                            std::string json, HttpsResponseDelegate response,
                                            bool maintenance = false);

  template <class T>
  static std::unique_ptr<PendingCall> Start(const T& packet, HttpsResponseDelegate response,
                                            bool maintenance = false) {
    return Start(packet.Uri(), packet.Method(), nlohmann::json(packet).dump(), std::move(response),
                 maintenance);
  }

  // The routine of one exchange; the caller runs it on one of its own components, so that the
  // exchange is abandoned (no callback) when that component goes away.
  template <class T>
  static t2::engine::Routine Call(T packet, HttpsResponseDelegate response,
                                  bool maintenance = false) {
    return Run(std::string(packet.Uri()), packet.Method(), nlohmann::json(packet).dump(),
               std::move(response), maintenance);
  }

  static t2::engine::Routine Run(std::string uri, HttpMethod method, std::string json,
                                 HttpsResponseDelegate response, bool maintenance);

  // The address of a request: ApiServer + uri, or for the maintenance query the same host on
  // MaintenancePort.
  static std::string Address(std::string_view uri, bool maintenance);
  static std::string WithPort(std::string_view base, int port);

  static int PendingCount() { return _pending; }
  static void Reset();

 private:
  static void Hold();
  static void Release();
  static inline int _pending = 0;
};
