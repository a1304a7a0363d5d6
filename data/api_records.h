#pragma once
// Report records that the game server fills for the game API server: one battle server's
// status, one player's line of a result, and the result of one game.

#include <cstdint>
#include <string>
#include <vector>

#include "data/date_time.h"
#include "data/json_record.h"
#include "net/zorvo/game_enums.h"

struct ServerInfo {
  int32_t Type = 0;
  int32_t Version = 0;
  std::string Host;
  int32_t Port = 0;
  std::string Name;
  std::string Region;
  DateTime LastUpdated;
  bool operator==(const ServerInfo&) const = default;
};
T2_JSON_RECORD(ServerInfo, Type, Version, Host, Port, Name, Region, LastUpdated)

struct UserStat {
  std::string UserId;
  int32_t Id = 0;
  zorvo::SIDE Side = zorvo::SIDE::NONE;
  int32_t KillSoldier = 0;
  int32_t KillTank = 0;
  int32_t KillBunker = 0;
  int32_t Death = 0;
  int32_t Life = 0;
  bool operator==(const UserStat&) const = default;
};
T2_JSON_RECORD(UserStat, UserId, Id, Side, KillSoldier, KillTank, KillBunker, Death, Life)

struct GameEnd {
  std::string Id;
  zorvo::GAME_MODE Mode = zorvo::GAME_MODE::NONE;
  zorvo::GAME_MISSION Mission = zorvo::GAME_MISSION::NONE;
  int32_t DownCount = 0;
  int32_t UpCount = 0;
  int32_t TotalCount = 0;
  int32_t ElapsedTimeSec = 0;
  int32_t TimeSec = 0;
  zorvo::SIDE WinSide = zorvo::SIDE::NONE;
  std::vector<UserStat> UserStats;
  DateTime LastUpdated;
  bool operator==(const GameEnd&) const = default;
};
T2_JSON_RECORD(GameEnd, Id, Mode, Mission, DownCount, UpCount, TotalCount, ElapsedTimeSec, TimeSec,
               WinSide, UserStats, LastUpdated)
