#pragma once
// The stage popup "StageWindow": a tab per chapter with its 30 stage buttons (stars, locks,
// energy costs); a button starts its stage for energy, and the window that reopens after the
// battle claims the result, shows the rewards and plays the next stage's unlock.
#include <memory>
#include <string>
#include <vector>

#include "backend/helper.h"
#include "backend/player_records.h"
#include "data/envelope.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class StageButton : public t2::engine::Component {
 public:
  void SetStage(int32_t stageId);
  // With `activeEffect` the unlock burst plays where the button shows first.
  void SetStage(bool activeEffect);
  void UpdateUI();
  void OnClick();
  int32_t StageId() const { return _stageId; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "StageButton"; }

 protected:
  void OnCreated() override;

 private:
  void CallbackStageStart(TransportResult result, const std::string& body);

  int32_t _stageId = 0;
  DetailedStageId _stage;
};

class StageWindow : public t2::engine::Component {
 public:
  t2::engine::ObjectRef pfStageButton;
  std::string ContentPath = "Window/SVStage/Viewport/Content";
  std::string TabsPath = "Window/Tabs";

  // Shows chapter `index` (1-based); -1 shows the stored chapter.
  void OnSelect(int32_t index);
  void OnClose();
  void ClearGridItems();
  // Index m holds the button of minor stage m; index 0 stays empty.
  const std::vector<t2::engine::Handle<StageButton>>& Buttons() const { return _buttonList; }
  // The chapters that have stages.
  static int32_t ChapterCount();

  std::unique_ptr<t2::engine::Component> Clone() const override;
  std::string TypeName() const override { return "StageWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  void CallbackEndStage(TransportResult result, const std::string& body);
  void AfterRewards(StageElement played, StageElement next);
  StageButton* ButtonOf(int32_t stageId) const;

  std::vector<t2::engine::ObjectRef> _toggles;
  std::vector<t2::engine::Handle<StageButton>> _buttonList;
  int32_t _flag = 0;
};

namespace stage_windows {
t2::engine::Object* StageTemplate();
// The rating the player's record holds for a stage; a stage missing from it is locked.
int8_t Rating(int32_t stageId);
}  // namespace stage_windows
