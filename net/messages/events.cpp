#include "net/messages/events.h"

#include <utility>

namespace ioengine {

namespace {

void PackType(ByteWriter& writer, MESSAGE_TYPE type) {
  writer.WriteByte(static_cast<uint8_t>(type));
}

MESSAGE_TYPE UnpackType(ByteReader& reader) {
  return static_cast<MESSAGE_TYPE>(reader.ReadByte());
}

}  // namespace

UserEvent::UserEvent(MESSAGE_TYPE type, std::vector<User> users)
    : type(type), users(std::move(users)) {}

void UserEvent::Pack(ByteWriter& writer) const {
  PackType(writer, type);
  writer.WriteList<uint16_t>(users, [](ByteWriter& w, const User& u) { u.Pack(w); });
}

void UserEvent::Unpack(ByteReader& reader) {
  type = UnpackType(reader);
  reader.ReadList<uint16_t>(users, User::MIN_PACKED_SIZE, [](ByteReader& r) {
    User u;
    u.Unpack(r);
    return u;
  });
}

RankingEvent::RankingEvent(MESSAGE_TYPE type, std::vector<Ranking> rankings)
    : type(type), rankings(std::move(rankings)) {}

void RankingEvent::Pack(ByteWriter& writer) const {
  PackType(writer, type);
  writer.WriteList<uint16_t>(rankings, [](ByteWriter& w, const Ranking& r) { r.Pack(w); });
}

void RankingEvent::Unpack(ByteReader& reader) {
  type = UnpackType(reader);
  reader.ReadList<uint16_t>(rankings, Ranking::PACKED_SIZE, [](ByteReader& r) {
    Ranking ranking;
    ranking.Unpack(r);
    return ranking;
  });
}

GameEndEvent::GameEndEvent(MESSAGE_TYPE type, std::string gameId, std::string endData)
    : type(type), gameId(std::move(gameId)), endData(std::move(endData)) {}

void GameEndEvent::Pack(ByteWriter& writer) const {
  PackType(writer, type);
  writer.WriteText(gameId);
  writer.WriteText(endData);
}

void GameEndEvent::Unpack(ByteReader& reader) {
  type = UnpackType(reader);
  gameId = reader.ReadText();
  endData = reader.ReadText();
}

GameDestroyEvent::GameDestroyEvent(MESSAGE_TYPE type, std::string gameId)
    : type(type), gameId(std::move(gameId)) {}

void GameDestroyEvent::Pack(ByteWriter& writer) const {
  PackType(writer, type);
  writer.WriteText(gameId);
}

void GameDestroyEvent::Unpack(ByteReader& reader) {
  type = UnpackType(reader);
  gameId = reader.ReadText();
}

MissionEvent::MissionEvent(MESSAGE_TYPE type, std::string missionData)
    : type(type), missionData(std::move(missionData)) {}

void MissionEvent::Pack(ByteWriter& writer) const {
  PackType(writer, type);
  writer.WriteText(missionData);
}

void MissionEvent::Unpack(ByteReader& reader) {
  type = UnpackType(reader);
  missionData = reader.ReadText();
}

UserStatEvent::UserStatEvent(MESSAGE_TYPE type, std::string userStatData)
    : type(type), userStatData(std::move(userStatData)) {}

void UserStatEvent::Pack(ByteWriter& writer) const {
  PackType(writer, type);
  writer.WriteText(userStatData);
}

void UserStatEvent::Unpack(ByteReader& reader) {
  type = UnpackType(reader);
  userStatData = reader.ReadText();
}

ErrorEvent::ErrorEvent(MESSAGE_TYPE type, int32_t errorCode, std::string errorMessage)
    : type(type), errorCode(errorCode), errorMessage(std::move(errorMessage)) {}

void ErrorEvent::Pack(ByteWriter& writer) const {
  PackType(writer, type);
  writer.WriteInt32(errorCode);
  writer.WriteText(errorMessage);
}

void ErrorEvent::Unpack(ByteReader& reader) {
  type = UnpackType(reader);
  errorCode = reader.ReadInt32();
  errorMessage = reader.ReadText();
}

}  // namespace ioengine
