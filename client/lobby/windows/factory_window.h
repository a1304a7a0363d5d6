#pragma once
// The factory popup: the headquarters line and a card per gold mine and training camp with live
// countdowns, the start of jobs and level-ups, their collection once the time is over and the
// headquarters upgrade that grants a new factory; and the popups that confirm a start.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "backend/lobby_enums.h"
#include "backend/player_records.h"
#include "backend/static_tables.h"
#include "client/lobby/windows/top_bar.h"
#include "data/envelope.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace t2::engine {
class Object;
}

class FactoryItem;

// The seconds left of a job that started at `start` and lasts `duration`, by the UTC clock.
double RemainingSeconds(DateTime start, std::chrono::minutes duration);

class FactoryWindow : public t2::engine::Component {
 public:
  static constexpr double INTERVAL = 1.0;

  void UpdateUI();
  // A card for `factory`; with `effect` a short effect marks its arrival.
  FactoryItem* AddFactory(const FactoryElement& factory, bool effect);
  void OnClickHqLvUp();
  void OnClose();
  FactoryItem* Card(FID fid) const;
  double Remain() const { return _remain; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "FactoryWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void CallbackUpdateHq(TransportResult result, const std::string& body);
  void CallbacHqLvUp(const std::any& result);
  void Caption(const std::string& text, bool interactable);

  bool _isCompleted = true;
  FactoryElement _hq;
  double _timeChecker = 0;
  double _remain = 0;
  window_kit::TopBar _uiFlag;
  std::map<FID, t2::engine::Handle<FactoryItem>> _cards;
};

class FactoryItem : public t2::engine::Component {
 public:
  static constexpr double INTERVAL = 1.0;

  void Init(FID fid, FactoryWindow* window);
  void UpdateUI();
  void OnMake();
  void OnLevelUp();
  void ShowEffect();
  const FactoryElement& Factory() const { return _factory; }
  // The server's entry replaced this one (a granted factory already held).
  void Replace(const FactoryElement& factory);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "FactoryItem"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Send(FactoryStatus command);
  // Opens the confirming `popup` for this factory; its result goes to `callback` while the card lives.
  void Ask(const char* popup, void (FactoryItem::*callback)(const std::any&));
  void CallbackGoldMine(TransportResult result, const std::string& body);
  void CallbackCompleteMake(TransportResult result, const std::string& body);
  void CallbackCompleteUpgrade(TransportResult result, const std::string& body);
  void CallbackFactoryMakeWindow(const std::any& result);
  void CallbackFactoryLevelUpWindow(const std::any& result);
  void RestartTimer();
  t2::engine::Routine Arrival();

  FactoryElement _factory;
  double _remain = 0;
  bool _makingComplete = false;
  bool _levelupComplete = false;
  // The timer runs on its own switch: a card made in a fresh world's first frame starts at time 0.
  bool _timerOn = false;
  double _timeChecker = 0;
  FactoryWindow* _fw = nullptr;
};

// What the level-up and production popups share: the factory of their argument, the start
// of its job and the reply that closes them with true (false on a failure).
class FactoryJobWindow : public t2::engine::Component {
 public:
  void OnClose();

 protected:
  FactoryJobWindow(FactoryStatus command, std::string_view button) : _command(command), _button(button) {}
  void OnCreated() override;
  virtual void OnInit(const std::any& arg) = 0;
  // The argument's factory and its table row; null (logged with `what`, the popup closing with
  // false) when either is missing.
  const FactoryElement* Open(const std::any& arg, const char* what, const FactoryBalanceElement** row);
  void Start();
  void CallbackUpdateFactory(TransportResult result, const std::string& body);

  FID _fid = FID::None;

 private:
  FactoryStatus _command;
  std::string_view _button;
};

class FactoryLevelUpWindow : public FactoryJobWindow {
 public:
  FactoryLevelUpWindow() : FactoryJobWindow(FactoryStatus::InUpgrade, "Window/LevelUpButton") {}
  void OnInit(const std::any& arg) override;
  void OnLevelUp() { Start(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "FactoryLevelUpWindow"; }
};

class FactoryMakeWindow : public FactoryJobWindow {
 public:
  FactoryMakeWindow() : FactoryJobWindow(FactoryStatus::InProgress, "Window/MakeButton") {}
  void OnInit(const std::any& arg) override;
  void OnMake() { Start(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "FactoryMakeWindow"; }
};

enum class HQCheckType : int32_t { UnitCount = 0, LevelCount = 1, StageClear = 2 };

class HQUpgradeWindow : public t2::engine::Component {
 public:
  void UpdateUI();
  void OnClickUpgrade();
  void OnClose();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "HQUpgradeWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  void CallbackUpdateHq(TransportResult result, const std::string& body);
  bool _insufficientGold = false;
  std::map<HQCheckType, t2::engine::ObjectRef> _checkItems;
};

namespace factory_windows {
t2::engine::Object* FactoryTemplate();
t2::engine::Object* LevelUpTemplate();
t2::engine::Object* MakeTemplate();
t2::engine::Object* HqUpgradeTemplate();
}  // namespace factory_windows
