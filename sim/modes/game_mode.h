#pragma once
// Rules hooks of one game: the game instance calls these at fixed points of its
// tick and message handling; the battle rules and their variants override them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/vector.h"

class BaseUnit;
class GameLogic;
class ObstacleUnit;
namespace ioengine {
class StartRequest;
}

class GameMode {
 public:
  virtual ~GameMode() = default;

  virtual int Mode() const { return _mode; }
  virtual void SetMode(int mode) { _mode = mode; }

  // userIds: the players invited to the game (none = anybody); gameData: mission JSON
  // (empty = the mode's default mission). False when the game cannot be set up.
  virtual bool Init(GameLogic& /*gameLogic*/, const std::optional<std::vector<std::string>>& /*userIds*/,
                    const std::string& /*gameData*/) {
    return true;
  }
  virtual void Update() {}
  virtual bool IsEnded() const { return false; }
  virtual bool IsDestroy() const { return false; }
  virtual void Destroy() {}
  // True: the game creates the unit at once; false: the rules finish the START later.
  virtual bool CheckUser(int /*peerKey*/, const ioengine::StartRequest& /*startReq*/) { return false; }
  // The new unit id, or a negative refusal code.
  virtual int CreateUserUnit(const std::string& /*userId*/, uint16_t /*uid*/, uint8_t /*side*/,
                             const std::string& /*name*/, uint8_t /*level*/,
                             const std::vector<int32_t>& /*userData*/) {
    return -1;
  }
  virtual std::unique_ptr<ObstacleUnit> AcquireObstacle(GameLogic& gameLogic, uint16_t uid);
  virtual void EndUserUnit(BaseUnit& /*userUnit*/) {}
  // userId and userData are null for computer units.
  virtual void OnCreateUnit(BaseUnit& /*unit*/, const std::string* /*userId*/,
                            const std::vector<int32_t>* /*userData*/) {}
  // attacker is null when the shooter no longer exists.
  virtual void OnDieUnit(BaseUnit* /*attacker*/, BaseUnit& /*dead*/) {}
  virtual void OnDestroyUnit(int /*id*/) {}
  virtual void OnDestroyUser(int /*id*/) {}
  virtual std::string GetGameData() const { return "{}"; }
  virtual std::string GetInfoData() { return "{}"; }
  // The next goal of the computer units of a side, or none.
  virtual std::optional<t2::Vector> GetNextWaypoint(uint8_t /*side*/) { return std::nullopt; }
  // Living units of a side (DOWN, or UP for any other value); computer units search the
  // list of their enemy side for targets.
  virtual const std::vector<BaseUnit*>& GetUnitList(uint8_t /*side*/) const { return _noUnits; }

 private:
  int _mode = 0;
  std::vector<BaseUnit*> _noUnits;
};
