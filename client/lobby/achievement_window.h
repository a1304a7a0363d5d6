#pragma once
// The achievements popup "AchievementWindow": one button per achievement showing the next
// level's target, progress and reward; a reached target is claimed level by level.
#include <memory>
#include <string>

#include "backend/lobby_enums.h"
#include "backend/player_records.h"
#include "data/envelope.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class AchievementButton : public t2::engine::Component {
 public:
  void Init(AchievementType type);
  void UpdateUI();
  void OnClick();
  const AchievementElement& Achievement() const { return _achievement; }
  // Every level of the achievement has been claimed.
  bool Complete() const;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "AchievementButton"; }

 protected:
  void OnCreated() override;

 private:
  void CallbackCalimAchievement(TransportResult result, const std::string& body);

  AchievementElement _achievement;
};

class AchievementWindow : public t2::engine::Component {
 public:
  t2::engine::ObjectRef pfAchievement;
  std::string ParentPath = "Window/List/Viewport/Content";

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "AchievementWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
};

namespace achievement_windows {
t2::engine::Object* AchievementTemplate();
}  // namespace achievement_windows
