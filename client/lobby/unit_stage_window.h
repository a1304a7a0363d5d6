#pragma once
// The unit-stage popup "StageUnitWindow": one item per unit stage, a battle on a cleared stage that
// pays promotion points of one unit, at most three tries a day; after the battle it claims them.
#include <memory>
#include <string>

#include "backend/static_tables.h"
#include "data/envelope.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class UnitStageItem : public t2::engine::Component {
 public:
  static constexpr float MODEL_SCALE = 250;

  void Init(const StageUnitElement& element);
  void UpdateUI();
  void OnClick();
  const StageUnitElement& Element() const { return _element; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "UnitStageItem"; }

 protected:
  void OnCreated() override;

 private:
  void CallbackStartUnitStage(TransportResult result, const std::string& body);

  StageUnitElement _element;
  t2::engine::ObjectRef _tank;
};

class StageUnitWindow : public t2::engine::Component {
 public:
  t2::engine::ObjectRef pfUnitStageItem;
  std::string ContentPath = "Window/SVContents/Viewport/Content";

  void OnClose();

  std::unique_ptr<t2::engine::Component> Clone() const override;
  std::string TypeName() const override { return "StageUnitWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  void CallbackEndUnitStage(TransportResult result, const std::string& body);

  int32_t _flag = 0;
};

namespace unit_stage_windows {
t2::engine::Object* UnitStageTemplate();
}  // namespace unit_stage_windows
