// Decodes one received frame as the battle client and the lobby would: by its kind byte,
// into a fresh object of the server-to-client class of that kind.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "net/io_pack.h"
#include "net/messages.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz_support {

inline std::unique_ptr<IPacket> ReplyFor(ioengine::MESSAGE_TYPE kind) {
  using namespace ioengine;
  switch (kind) {
    case MESSAGE_TYPE::CREATE_GAME: return std::make_unique<CreateGameResponse>();
    case MESSAGE_TYPE::GAME_INFO_LIST: return std::make_unique<GameInfoListResponse>();
    case MESSAGE_TYPE::JOIN: return std::make_unique<JoinResponse>();
    case MESSAGE_TYPE::START: return std::make_unique<StartResponse>();
    case MESSAGE_TYPE::GAME: return std::make_unique<GameResponse>();
    case MESSAGE_TYPE::UPDATE: return std::make_unique<UpdateResponse>();
    case MESSAGE_TYPE::USER_EVENT: return std::make_unique<UserEvent>();
    case MESSAGE_TYPE::RANKING_EVENT: return std::make_unique<RankingEvent>();
    case MESSAGE_TYPE::GAME_END_EVENT: return std::make_unique<GameEndEvent>();
    case MESSAGE_TYPE::GAME_DESTROY_EVENT: return std::make_unique<GameDestroyEvent>();
    case MESSAGE_TYPE::MISSION_EVENT: return std::make_unique<MissionEvent>();
    case MESSAGE_TYPE::USER_STAT_EVENT: return std::make_unique<UserStatEvent>();
    case MESSAGE_TYPE::ERROR_EVENT: return std::make_unique<ErrorEvent>();
    case MESSAGE_TYPE::PING: return std::make_unique<PingMessage>();
    default: return nullptr;
  }
}

// The owner's side of one opened frame: the frame is whole, the reader stands at its kind byte
// and cannot read past it. Throws InvalidDataError for a body that does not decode.
inline void DecodeReceived(std::span<const uint8_t> frame, ByteReader& reader) {
  if (frame.size() < IoPack::HEADER_SIZE + 1u || reader.Stream().Position() != IoPack::HEADER_SIZE ||
      reader.Stream().Length() > frame.size()) {
    Broken();
  }
  if (auto reply = ReplyFor(IoPack::GetMessageType(frame))) reply->Unpack(reader);
  if (reader.Stream().Position() > frame.size()) Broken();
}

}  // namespace fuzz_support
