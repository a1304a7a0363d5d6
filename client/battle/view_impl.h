#pragma once
// The bridge between the match session and what the player sees: it builds the collision map,
// the obstacles and the skill sticks from the join reply, turns snapshots and events into HUD
// calls, makes a presenter for each new unit, and holds the requests the HUD queues.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene_singleton.h"
#include "net/messages.h"
#include "net/zorvo/mission_data.h"
#include "net/zorvo/user_stat.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

class UnitController;

class ViewImpl : public SceneSingleton<ViewImpl> {
 public:
  static constexpr float TOTAL_HP = 31.0f;
  static constexpr int TOTAL_SKILL = 15;
  static constexpr int UNLIMITED_LIFE = -1;

  // The session's calls, in the order of a battle; each goes to the scene's instance.
  static void OnJoin(const ioengine::JoinResponse& res);
  static void OnStart(const ioengine::StartResponse&) {}
  static void OnGame(const ioengine::GameResponse& res);
  // A presenter on a copy of the unit kind's template; null (logged once per kind) when the kind
  // has no template or the template no presenter.
  static UnitController* CreateUnit(const ioengine::Unit& unit, const ioengine::User* user);
  static void ProcessMissionEvent(const ioengine::MissionEvent& res);
  static void ProcessUserStatEvent(const ioengine::UserStatEvent& res);
  static void ProcessGameEndEvent(const ioengine::GameEndEvent& res);
  static void ProcessGameDestroyEvent(const ioengine::GameDestroyEvent& res);
  static void ProcessErrorEvent(const ioengine::ErrorEvent& res);

  // Requests queued by the HUD; the session sends them first in, first out. The packet must
  // outlive its send (the HUD keeps its own message objects).
  static void PushRequestList(IPacket* packet);
  static IPacket* PopRequestList();

  // A mission life of 0 or less means unlimited; otherwise lives must remain.
  static bool CanRespawn();
  static float GetElapsed(t2::engine::Vec3 start, t2::engine::Vec3 end, uint8_t attackType);

  // The start request's fields.
  static std::string GetUserId();
  static uint16_t GetUserUid();
  static uint8_t GetUserSide();
  static std::string GetUserName();
  static uint8_t GetUserLevel();
  static std::vector<int32_t> GetUserData();
  static std::string GetGameId();

  int Life() const { return _life; }
  bool Started() const { return _started; }
  const std::map<std::string, zorvo::UserStat>& UserStats() const { return _userStats; }
  size_t QueuedRequests() const { return _reqList.size(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return std::make_unique<ViewImpl>(); }

 private:
  void Join(const ioengine::JoinResponse& res);
  void Game(const ioengine::GameResponse& res);
  void MissionEvent(const ioengine::MissionEvent& res);
  void UserStatEvent(const ioengine::UserStatEvent& res);
  void GameEndEvent(const ioengine::GameEndEvent& res);
  void PlaceObstacles(int32_t mapId);
  void PlaceGround(int32_t mapId);
  void SetUpSkillSticks();
  void SetMission(int mission, int count, int totalCount);
  void ShowLife();

  int _timeSec = 0;
  int64_t _startTimestamp = 0;
  int _life = UNLIMITED_LIFE;
  bool _limitedLives = false;
  std::map<std::string, zorvo::UserStat> _userStats;
  std::deque<IPacket*> _reqList;
  bool _started = false;
  std::vector<uint16_t> _missingKinds;
  // Kept from kill to kill, so reading an event and writing the mission line allocate nothing.
  zorvo::MissionData _missionData;
  std::string _missionText;
};
