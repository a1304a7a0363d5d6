#pragma once
// The controller of the scene "LobbyUI": the player's header, balances with energy recharge and
// the daily token quota, hint marks, the turning preview of the current unit, adverts between
// battles, the reopening of the window a battle started from, and the start of battles.
#include <memory>
#include <string>
#include <vector>

#include "backend/lobby_enums.h"
#include "backend/player_records.h"
#include "client/lobby/trail_source.h"
#include "data/unit_record.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/routine.h"

class User;
class StaticData;

// Flags of the six currency panels, in panel order.
enum class GameUiResource : int32_t { None = 0, Gem = 1, Gold = 2, Exp = 4, Energy = 8, Token = 16, Mileage = 32 };

class LobbyManager : public t2::engine::Component {
 public:
  static constexpr double ENERGY_CHECK_SECONDS = 10;
  static constexpr int32_t LOBBY_PANELS = 27;  // Gem, Gold, Energy and Token

  static inline LobbyManager* Instance = nullptr;
  std::string SocialId;

  // Scene references, by path below the canvas.
  struct Refs {
    t2::engine::ObjectRef name, level, expBar, unitName, unitLevel, flag, stars, skill1, skill2;
    t2::engine::ObjectRef gem, gold, exp, energy, token, mileage;  // the six panels' labels
    std::vector<t2::engine::ObjectRef> panels;                     // in GameUiResource bit order
    t2::engine::ObjectRef quota, hintAchievement, hintFactory, hintShop, hintGarage, hintGacha;
    t2::engine::ObjectRef screenLock, devPanel, randomBox;
  } refs;

  void UpdateUI();
  void CheckAds();
  int32_t GameUiFlags() const { return _gameUiFlags; }
  void GameUiFlags(int32_t flags);

  // Quick single-player battle: a generated stage 1 with the current unit against the
  // in-process server.
  void OnClickSingle();
  // The flight of rewards to their balances: each object with a TrailSource flies from where it
  // is shown; the other overload flies one item from a point.
  void AddTrailEffect(const std::vector<t2::engine::Object*>& rewards);
  void AddTrailEffect(ItemType type, t2::engine::Vec3 start);
  // Where the label that `type` flies to lies.
  t2::engine::Object* TrailTarget(ItemType type) const;
  // Where an object is shown: an interface rectangle's pivot on the screen, else its position.
  static t2::engine::Vec3 ShownAt(const t2::engine::Object& o);

  // Development operations, only in debug builds: the reward popup with 10 gems, and a sample
  // gacha draw with no cost.
  void RewardTest();
  void GachaTest();

  void OnClickOpenSettingWindow();
  void OnClickOpenGarageWindow();
  void OnClickOpenDetailWindow();
  void LoadSplash();
  // Starts an online battle on that server's game at once (finishes in its first step).
  static t2::engine::Routine MultiplayCoro(std::string host, int32_t port, std::string gameId);

  // Hint rules, on a player record and the tables at `now`.
  static bool AchievementHint(const ::User& user, const StaticData& tables);
  static bool FactoryHint(const ::User& user, const StaticData& tables, DateTime now);
  static bool GarageHint(const ::User& user, const StaticData& tables);
  // The energy refresh: stores the energy held now and moves the recharge start forward by the
  // whole intervals counted.
  static void RefreshEnergy(::User& user, const StaticData& tables, DateTime now);
  // The daily quota refresh.
  static void RefreshTokenQuota(::User& user, DateTime now);

  // The turn of the preview's drag coast after a release: each frame the step shrinks by 5
  // degrees while it is larger than 5.
  static float CoastStep(float step);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "LobbyManager"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void SetText(const t2::engine::ObjectRef& o, const std::string& text);
  void Drag();
  void UpdateHints();

  ::Unit _unit;
  double _energyCheckAt = 0;
  bool _pressed = false;
  t2::engine::Vec2 _lastPointer;
  float _lastStep = 0;
  int32_t _gameUiFlags = 0;
};
