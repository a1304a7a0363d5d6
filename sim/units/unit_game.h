#pragma once
// What a unit needs from the game it lives in: the game clock, hits and path requests,
// the rules' unit lists and waypoints, stat rows, keyed timers and the object pool. A
// game instance answers through the default implementation; tests substitute their own.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/vector.h"
#include "net/io_timer.h"

class BaseUnit;
class GameLogic;
class PathFindCallback;
namespace t2 {
class Pool;
}
namespace ioengine {
class Stat;
}
namespace zorvo {
struct SkillStat;
}

class UnitGame {
 public:
  UnitGame() = default;
  explicit UnitGame(GameLogic* gameLogic) : _gameLogic(gameLogic) {}
  virtual ~UnitGame() = default;

  // The game this forwards to; null for a substitute.
  GameLogic* Logic() const { return _gameLogic; }

  virtual int64_t Timestamp() const;
  virtual void EnqueueDamage(BaseUnit& unit, uint8_t attackType, int32_t damage, int32_t penetrate,
                             int32_t radius, int32_t elapsed, int32_t targetId, int32_t targetX,
                             int32_t targetY, bool ballistic, bool critical);
  virtual void EnqueueFindPath(int32_t unitId, PathFindCallback* cb, int32_t unitSize,
                               const t2::Vector& targetPos);
  // Living units of a side (DOWN, or UP for any other value).
  virtual const std::vector<BaseUnit*>& GetUnitList(uint8_t side);
  virtual std::optional<t2::Vector> GetNextWaypoint(uint8_t side);

  // Null when the kind or the skill has no row.
  virtual std::unique_ptr<ioengine::Stat> GetStat(uint16_t uid, uint8_t level,
                                                  const std::vector<int32_t>* userData);
  virtual const zorvo::SkillStat* GetSkillStat(uint8_t sid);
  // A unit's stat for (re)starting: the game's own table rows refill the object the pooled
  // unit still holds, anything else comes from GetStat. Null stat: no row.
  virtual void LoadStat(std::unique_ptr<ioengine::Stat>& stat, uint16_t uid, uint8_t level,
                        const std::vector<int32_t>* userData);

  // Keyed one-shot timers; removing a key drops every pending timer under it and frees it.
  virtual int32_t AcquireTimerKey();
  virtual void SetTimer(int32_t key, int64_t delay, IoTimer::Callback callback);
  virtual void RemoveTimers(int32_t key);

  // Hands an object of a unit's concrete class to the game's pool of that class.
  using GiveFn = void (*)(t2::Pool&, std::unique_ptr<BaseUnit>);
  // Takes back a released unit object.
  virtual void ReturnToPool(std::unique_ptr<BaseUnit> unit, GiveFn give);

 private:
  GameLogic* _gameLogic = nullptr;
};
