#pragma once
// The envelope of every game API exchange: the rolling one-time token of every packet, the
// user key, path and verb of a request, the logic-error flag of a reply, and the outcome
// of one exchange as its callback receives it.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/json_record.h"

// A system header may define DELETE as a macro; the member keeps its name regardless.
#pragma push_macro("DELETE")
#undef DELETE
enum class HttpMethod : uint8_t { GET = 0, POST = 1, PUT = 2, DELETE = 3 };
#pragma pop_macro("DELETE")

// The names are shown to the player ("Error: ConnectionError").
enum class TransportResult : uint8_t {
  InProgress = 0,
  Success = 1,
  ConnectionError = 2,      // no connection, time-out, certificate refused
  ProtocolError = 3,        // an HTTP error status, or a redirect
  DataProcessingError = 4,  // the reply was not received whole or is not a JSON object
};

std::string_view Name(HttpMethod value);
std::string_view Name(TransportResult value);

struct BasePacket {
  int32_t Ott = 0;
  bool operator==(const BasePacket&) const = default;
};

struct BaseReq : BasePacket {
  std::string Id;

  virtual ~BaseReq() = default;
  // Path below the API server's base address, and the verb; neither is serialised.
  virtual std::string_view Uri() const = 0;
  virtual HttpMethod Method() const = 0;

 protected:
  BaseReq() = default;
  BaseReq(const BaseReq&) = default;
  BaseReq& operator=(const BaseReq&) = default;
};

struct BaseAck : BasePacket {
  bool IsLogicError = false;
};
T2_JSON_RECORD(BaseAck, Ott, IsLogicError)
