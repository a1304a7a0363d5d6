// The lobby's one-shot request client: one TCP exchange per call (connect, send one request
// frame, receive exactly one reply frame, decode it). The socket work runs on a worker thread;
// the caller advances the call as a routine, once per frame, and reads the outcome at its end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/packet.h"

class API {
 public:
  static constexpr int32_t MIN_MESSAGE_SIZE = 1;
  static constexpr int32_t MAX_MESSAGE_SIZE = 2048;
  static constexpr int32_t BUFFER_SIZE = 8192;
  // Outcome codes (the socket error numbers of the lobby's platform).
  static constexpr int32_t SUCCESS = 0;
  static constexpr int32_t IN_PROGRESS = 10036;
  static constexpr int32_t MESSAGE_SIZE = 10040;
  static constexpr int32_t TIMED_OUT = 10060;
  static constexpr int32_t INVALID_ARGUMENT = 10022;
  static constexpr int32_t UNKNOWN_HOST = 11001;
  static constexpr int32_t FAILED = -1;
  // Every call is time-limited, so a server that never answers cannot hold its caller.
  static constexpr int64_t DEFAULT_TIMEOUT_MSEC = 5000;

  struct State;

  // One exchange. Step() once per frame until it answers false; destroying the routine before
  // then abandons the exchange (its worker stops and never touches the caller's objects).
  class Routine {
   public:
    Routine(Routine&&) noexcept;
    Routine& operator=(Routine&&) noexcept;
    ~Routine();
    // True while the call runs.
    bool Step();

   private:
    friend class API;
    Routine(std::shared_ptr<State> state, IPacket* response, int64_t timeoutMsec, bool namedErrors);
    void End();
    std::shared_ptr<State> _state;
    IPacket* _response;
    int64_t _timeoutMsec;
    bool _namedErrors;  // the timed variant: a failure reads "Call Error:<name>"
    bool _started = false;
    bool _ended = false;
    int64_t _start = 0;
  };

  explicit API(int32_t sendBufSize = BUFFER_SIZE, int32_t recvBufSize = BUFFER_SIZE);
  ~API();
  API(const API&) = delete;
  API& operator=(const API&) = delete;

  // `ip` is an IPv4 literal or a host name, looked up on the call's worker (its first IPv4
  // address, as the battle connection takes); `request` is packed at once, `response` is decoded into on the
  // caller's thread and must outlive the routine. Ends with TIMED_OUT after
  // DEFAULT_TIMEOUT_MSEC; other failures keep their detailed messages.
  Routine Call(const std::string& ip, int32_t port, const IPacket& request, IPacket& response);
  // The same with its own limit; a failure within it reads "Call Error:<code name>".
  Routine Call(const std::string& ip, int32_t port, const IPacket& request, IPacket& response,
               int64_t timeoutMsec);

  // IN_PROGRESS while the call runs.
  int32_t Error() const;
  // Absent on success.
  std::optional<std::string> ErrorMessage() const;

  static std::string_view ErrorName(int32_t code);

 private:
  Routine Start(const std::string& ip, int32_t port, const IPacket& request, IPacket& response,
                int64_t timeoutMsec, bool namedErrors);

  int32_t _sendBufSize;
  int32_t _recvBufSize;
  std::shared_ptr<State> _call;
};
