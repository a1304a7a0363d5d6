// Events the server sends into a running game: players, rankings, progress, results, the
// game's removal and errors. Progress and results travel as JSON texts of the zorvo records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/message_type.h"
#include "net/messages/user.h"
#include "net/packet.h"

namespace ioengine {

// An empty user list still makes a complete body of 3 bytes: the type byte and a two-byte count of
// zero.
class UserEvent final : public Packet<UserEvent> {
 public:
  static constexpr std::string_view NAME = "UserEvent";
  // Computed from NAME at compile time, so editing that text changes the command number as well;
  // both ends need the same text.
  static constexpr uint32_t CMD = Crc32(NAME);

  // The default is NONE, not USER_EVENT, so a default-constructed event needs its type set before
  // it is sent.
  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  std::vector<User> users;

  UserEvent() = default;
  UserEvent(MESSAGE_TYPE type, std::vector<User> users);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    // The count before the users takes two bytes, which limits one event to 65535 of them.
    // Changing the width here shifts every byte after the type for the receiver.
    io.template List<uint16_t>(m.users);
  }

  bool operator==(const UserEvent&) const = default;
};

class RankingEvent final : public Packet<RankingEvent> {
 public:
  static constexpr std::string_view NAME = "RankingEvent";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  std::vector<Ranking> rankings;

  RankingEvent() = default;
  RankingEvent(MESSAGE_TYPE type, std::vector<Ranking> rankings);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.template List<uint16_t>(m.rankings);
  }

  // Vectors compare element by element, so the same rankings in another order make two events
  // unequal.
  bool operator==(const RankingEvent&) const = default;
};

// The smallest body is 9 bytes: the type byte and a 4-byte length for each of the two texts, both
// empty.
class GameEndEvent final : public Packet<GameEndEvent> {
 public:
  static constexpr std::string_view NAME = "GameEndEvent";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  std::string gameId;
  std::string endData;

  GameEndEvent() = default;
  GameEndEvent(MESSAGE_TYPE type, std::string gameId, std::string endData);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    // Both texts have the same wire form, so swapping these two lines on one side would still
    // decode, with the id and the results in each other's field.
    io.Field(m.gameId);
    io.Field(m.endData);
  }

  bool operator==(const GameEndEvent&) const = default;
};

// The body has the same layout as the first two fields of GameEndEvent, so the layout alone does
// not tell the two apart; the command number and the type do.
class GameDestroyEvent final : public Packet<GameDestroyEvent> {
 public:
  static constexpr std::string_view NAME = "GameDestroyEvent";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  std::string gameId;

  GameDestroyEvent() = default;
  GameDestroyEvent(MESSAGE_TYPE type, std::string gameId);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.gameId);
  }

  bool operator==(const GameDestroyEvent&) const = default;
};

// Shares its layout, a type and one text, with UserStatEvent. Only the command number and the type
// separate them, so a wrong type here would look like a well-formed event of the other kind.
class MissionEvent final : public Packet<MissionEvent> {
 public:
  static constexpr std::string_view NAME = "MissionEvent";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  // Carried as opaque text: this class neither parses nor checks it, so that work belongs to the
  // sender and the receiver.
  std::string missionData;

  MissionEvent() = default;
  MissionEvent(MESSAGE_TYPE type, std::string missionData);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.missionData);
  }

  bool operator==(const MissionEvent&) const = default;
};

// The statistics have their own class and command number, so a receiver can tell them from mission
// progress without looking into the text.
class UserStatEvent final : public Packet<UserStatEvent> {
 public:
  static constexpr std::string_view NAME = "UserStatEvent";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  std::string userStatData;

  UserStatEvent() = default;
  UserStatEvent(MESSAGE_TYPE type, std::string userStatData);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.userStatData);
  }

  bool operator==(const UserStatEvent&) const = default;
};

class ErrorEvent final : public Packet<ErrorEvent> {
 public:
  static constexpr std::string_view NAME = "ErrorEvent";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  // Signed and four bytes wide, so negative codes are kept. The default of 0 is sent like any
  // other code.
  int32_t errorCode = 0;
  std::string errorMessage;

  ErrorEvent() = default;
  ErrorEvent(MESSAGE_TYPE type, int32_t errorCode, std::string errorMessage);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.errorCode);
    io.Field(m.errorMessage);
  }

  bool operator==(const ErrorEvent&) const = default;
};

}  // namespace ioengine
