#pragma once
// The reward popup "RewardWindow": one entry per granted item (RewardItem) and per granted unit or
// unit point (UnitRewardItem), each reported to analytics; its button lets the items fly to their
// balances and closes it. The two entry kinds also serve other windows' result lists.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/lobby_enums.h"
#include "backend/player_records.h"
#include "client/lobby/trail_source.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

class ProgressBar;
namespace t2::engine {
class Text;
}

// The reward popup's argument.
struct RewardParams {
  RewardSource Source = RewardSource::None;
  std::vector<RewardElement> Rewards;
  std::optional<std::vector<GachaRewardItem>> Units;
};

class RewardItem : public t2::engine::Component, public TrailSource {
 public:
  void Init(const RewardElement& element);
  const RewardElement& Element() const { return _element; }
  ItemType TrailItemType() const override { return _element.Item.Type; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "RewardItem"; }

 private:
  RewardElement _element;
};

class UnitRewardItem : public t2::engine::Component {
 public:
  // Where the unit's model stands in the entry.
  static constexpr float MODEL_SCALE = 180;
  // Where a whole unit's zone wall stands in the entry.
  static constexpr t2::engine::Vec3 WALL_POSITION{0, -80, -1};
  static constexpr t2::engine::Vec3 WALL_SCALE{300, 100, 100};

  void Init(const GachaRewardItem& item);
  const GachaRewardItem& Item() const { return _item; }
  t2::engine::Object* Model() const { return _tank.Get(); }
  t2::engine::Object* Effect() const { return _effect.Get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "UnitRewardItem"; }

 private:
  GachaRewardItem _item;
  t2::engine::ObjectRef _tank;
  t2::engine::ObjectRef _effect;
};

class RewardWindow : public t2::engine::Component {
 public:
  t2::engine::ObjectRef pfReward;  // template of a RewardItem
  t2::engine::ObjectRef pfUnit;    // template of a UnitRewardItem
  std::string ParentPath = "Window/Parent";

  // Fills the popup from a RewardParams argument; any other argument shows an empty popup.
  void OnInit(const std::any& arg);
  // Lets every item entry fly to its balance; bound to the popup's button, which then closes it.
  void SpawnTrailEffect();
  const std::vector<t2::engine::ObjectRef>& Rewards() const { return _rewards; }

  std::unique_ptr<t2::engine::Component> Clone() const override;
  std::string TypeName() const override { return "RewardWindow"; }

 protected:
  void OnCreated() override;

 private:
  t2::engine::ObjectRef _parent;
  std::vector<t2::engine::ObjectRef> _rewards;
};

namespace reward_windows {
// The popup template "RewardWindow" and the two entry templates.
t2::engine::Object* RewardTemplate();
t2::engine::Object* RewardItemTemplate();
t2::engine::Object* UnitRewardItemTemplate();
// The icon resource of an item type, "Textures/Icons/<type>".
std::string IconPath(ItemType type);
// The unit's points toward its next promotion step on `bar`: row 0 (activation) for a unit not
// yet activated; past the last row the bar shows full.
void ShowPromotionPoints(ProgressBar& bar, zorvo::UID uid);
// The name of the unit's tier in the tier's colour.
void ShowTier(t2::engine::Text& label, zorvo::UID uid);
}  // namespace reward_windows
