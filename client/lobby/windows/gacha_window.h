#pragma once
// The gacha popup: the general group and the featured groups with their countdowns, one or ten
// draws for gems and the rates of each group; and the units whose promotion points sell for
// mileage.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "backend/player_records.h"
#include "backend/static_tables.h"
#include "client/lobby/windows/top_bar.h"
#include "data/envelope.h"
#include "net/zorvo/stat_enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class Object;
}

class GachaWindow : public t2::engine::Component {
 public:
  void OnSelect(int32_t index);
  void OnClose();
  void AddVehicle(t2::engine::Object& parent, zorvo::UID uid);
  // Every mileage item shows its unit's record again.
  void RefreshMileage();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "GachaWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Initialize();

  int32_t _lastSelected = -1;
  window_kit::TopBar _flag;
};

class GachaGroupElement : public t2::engine::Component {
 public:
  static constexpr float INTERVAL = 1;

  void Init(zorvo::UID uid);
  void OnClickProbabilities();
  void OnClickDraw(int32_t count);
  zorvo::UID Uid() const { return _uid; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "GachaGroupElement"; }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void CallbackDrawGacha(TransportResult result, const std::string& body);

  zorvo::UID _uid = zorvo::UID::NONE;
  t2::engine::ObjectRef _tank;
  double _diff = 0;
  double _lastTime = 0;
  // The countdown runs on its own switch, not on a start time of 0.
  bool _counting = false;
};

class ProbabilityItem : public t2::engine::Component {
 public:
  void Init(const UnitGachaElement& element, bool isUnit, zorvo::UID uid);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "ProbabilityItem"; }
};

class ProbabilityWindow : public t2::engine::Component {
 public:
  void OnInit(const std::any& arg);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "ProbabilityWindow"; }

 protected:
  void OnCreated() override;

 private:
  zorvo::UID _uid = zorvo::UID::NONE;
};

// The draw's result: one unit entry per reward, each reported once.
class GachaResultWindow : public t2::engine::Component {
 public:
  void OnInit(const std::any& arg);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "GachaResultWindow"; }

 protected:
  void OnCreated() override;
};

namespace gacha_windows {
t2::engine::Object* GachaTemplate();
t2::engine::Object* ProbabilityTemplate();
t2::engine::Object* ResultTemplate();
}  // namespace gacha_windows
