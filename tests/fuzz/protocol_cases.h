// The input layout of the protocol fuzz target, shared with its seed generator. The first
// byte picks the path: bit 0 switches scrambling; the rest selects a whole received frame,
// a sealed blob, or one decoder fed a bare body or JSON text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/byte_stream.h"
#include "net/message_type.h"
#include "net/messages.h"
#include "net/zorvo/game_end_data.h"
#include "net/zorvo/game_info_data.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "net/zorvo/mission_data.h"
#include "net/zorvo/user_stat.h"

namespace protocol_fuzz {

constexpr uint8_t PATH_FRAME = 0;
constexpr uint8_t PATH_SEAL = 1;
constexpr uint8_t PATH_FIRST_DECODER = 2;

constexpr uint8_t ModeByte(uint8_t path, bool cipher) {
  return static_cast<uint8_t>((path << 1) | (cipher ? 1 : 0));
}

enum class Form { BODY, JSON };

// One decoder: the class it decodes, how its input is read, and the frame kind that carries it.
struct Decoder {
  const char* name;
  Form form;
  ioengine::MESSAGE_TYPE kind;
  // Decodes `input`; false when it is rejected as invalid data. Traps on a broken invariant.
  bool (*run)(std::span<const uint8_t> input);
};

[[noreturn]] inline void Broken() { __builtin_trap(); }

// Packs into a buffer exactly as long as what was consumed: a decoded value never packs longer.
template <class T>
std::vector<uint8_t> PackExactly(const T& value, size_t size) {
  std::vector<uint8_t> out(size);
  ByteStream ms(out);
  ByteWriter writer(ms);
  try {
    value.Pack(writer);
  } catch (const StreamFullError&) {
    Broken();
  }
  out.resize(ms.Length());
  return out;
}

// Decode, re-pack, decode again: the re-packed bytes are the consumed bytes in normal form and
// decoding them gives the same bytes again.
template <class T>
bool BodyRoundTrip(std::span<const uint8_t> input) {
  std::vector<uint8_t> bytes(input.begin(), input.end());
  ByteStream ms(bytes, bytes.size());
  ByteReader reader(ms);
  T first;
  try {
    first.Unpack(reader);
  } catch (const InvalidDataError&) {
    return false;
  }
  std::vector<uint8_t> packed = PackExactly(first, ms.Position());
  if (packed.size() != ms.Position()) Broken();
  ByteStream again(packed, packed.size());
  ByteReader againReader(again);
  T second;
  try {
    second.Unpack(againReader);
  } catch (const InvalidDataError&) {
    Broken();
  }
  if (again.Remaining() != 0 || PackExactly(second, packed.size()) != packed) Broken();
  return true;
}

template <class T>
bool JsonRoundTrip(std::span<const uint8_t> input) {
  std::string text(input.begin(), input.end());
  std::string once;
  try {
    once = zorvo::ToJson(zorvo::FromJson<T>(text));
  } catch (const InvalidDataError&) {
    return false;
  }
  try {
    if (zorvo::ToJson(zorvo::FromJson<T>(once)) != once) Broken();
  } catch (const InvalidDataError&) {
    Broken();
  }
  return true;
}

using ioengine::MESSAGE_TYPE;

inline constexpr std::array DECODERS = {
    Decoder{"CreateGameRequest", Form::BODY, MESSAGE_TYPE::CREATE_GAME,
            BodyRoundTrip<ioengine::CreateGameRequest>},
    Decoder{"CreateGameResponse", Form::BODY, MESSAGE_TYPE::CREATE_GAME,
            BodyRoundTrip<ioengine::CreateGameResponse>},
    Decoder{"GameInfoListRequest", Form::BODY, MESSAGE_TYPE::GAME_INFO_LIST,
            BodyRoundTrip<ioengine::GameInfoListRequest>},
    Decoder{"GameInfoListResponse", Form::BODY, MESSAGE_TYPE::GAME_INFO_LIST,
            BodyRoundTrip<ioengine::GameInfoListResponse>},
    Decoder{"JoinRequest", Form::BODY, MESSAGE_TYPE::JOIN, BodyRoundTrip<ioengine::JoinRequest>},
    Decoder{"JoinResponse", Form::BODY, MESSAGE_TYPE::JOIN, BodyRoundTrip<ioengine::JoinResponse>},
    Decoder{"StartRequest", Form::BODY, MESSAGE_TYPE::START,
            BodyRoundTrip<ioengine::StartRequest>},
    Decoder{"StartResponse", Form::BODY, MESSAGE_TYPE::START,
            BodyRoundTrip<ioengine::StartResponse>},
    Decoder{"GameRequest", Form::BODY, MESSAGE_TYPE::GAME, BodyRoundTrip<ioengine::GameRequest>},
    Decoder{"GameResponse", Form::BODY, MESSAGE_TYPE::GAME, BodyRoundTrip<ioengine::GameResponse>},
    Decoder{"EndRequest", Form::BODY, MESSAGE_TYPE::END, BodyRoundTrip<ioengine::EndRequest>},
    Decoder{"UpdateRequest", Form::BODY, MESSAGE_TYPE::UPDATE,
            BodyRoundTrip<ioengine::UpdateRequest>},
    Decoder{"UpdateResponse", Form::BODY, MESSAGE_TYPE::UPDATE,
            BodyRoundTrip<ioengine::UpdateResponse>},
    Decoder{"UserEvent", Form::BODY, MESSAGE_TYPE::USER_EVENT, BodyRoundTrip<ioengine::UserEvent>},
    Decoder{"RankingEvent", Form::BODY, MESSAGE_TYPE::RANKING_EVENT,
            BodyRoundTrip<ioengine::RankingEvent>},
    Decoder{"GameEndEvent", Form::BODY, MESSAGE_TYPE::GAME_END_EVENT,
            BodyRoundTrip<ioengine::GameEndEvent>},
    Decoder{"GameDestroyEvent", Form::BODY, MESSAGE_TYPE::GAME_DESTROY_EVENT,
            BodyRoundTrip<ioengine::GameDestroyEvent>},
    Decoder{"MissionEvent", Form::BODY, MESSAGE_TYPE::MISSION_EVENT,
            BodyRoundTrip<ioengine::MissionEvent>},
    Decoder{"UserStatEvent", Form::BODY, MESSAGE_TYPE::USER_STAT_EVENT,
            BodyRoundTrip<ioengine::UserStatEvent>},
    Decoder{"ErrorEvent", Form::BODY, MESSAGE_TYPE::ERROR_EVENT,
            BodyRoundTrip<ioengine::ErrorEvent>},
    Decoder{"PingMessage", Form::BODY, MESSAGE_TYPE::PING, BodyRoundTrip<ioengine::PingMessage>},
    Decoder{"GameMission", Form::BODY, MESSAGE_TYPE::NONE, BodyRoundTrip<zorvo::GameMission>},
    Decoder{"MissionData", Form::BODY, MESSAGE_TYPE::NONE, BodyRoundTrip<zorvo::MissionData>},
    Decoder{"UserStat", Form::BODY, MESSAGE_TYPE::NONE, BodyRoundTrip<zorvo::UserStat>},
    Decoder{"GameEndData", Form::BODY, MESSAGE_TYPE::NONE, BodyRoundTrip<zorvo::GameEndData>},
    Decoder{"GameInfoData", Form::BODY, MESSAGE_TYPE::NONE, BodyRoundTrip<zorvo::GameInfoData>},
    Decoder{"GameMission.json", Form::JSON, MESSAGE_TYPE::NONE, JsonRoundTrip<zorvo::GameMission>},
    Decoder{"MissionData.json", Form::JSON, MESSAGE_TYPE::NONE, JsonRoundTrip<zorvo::MissionData>},
    Decoder{"UserStat.json", Form::JSON, MESSAGE_TYPE::NONE, JsonRoundTrip<zorvo::UserStat>},
    Decoder{"GameEndData.json", Form::JSON, MESSAGE_TYPE::NONE, JsonRoundTrip<zorvo::GameEndData>},
    Decoder{"GameInfoData.json", Form::JSON, MESSAGE_TYPE::NONE,
            JsonRoundTrip<zorvo::GameInfoData>},
};

}  // namespace protocol_fuzz
