#pragma once
// The account level-up popup: the new level and one entry per reward of the level, each reported
// once; its button lets the rewards fly to their balances and brings the unit preview back.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "net/zorvo/stat_enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class Object;
}

class UserLevelUpWindow : public t2::engine::Component {
 public:
  void OnInit(const std::any& arg);
  void OnClick();
  const std::vector<t2::engine::ObjectRef>& Rewards() const { return _rewards; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "UserLevelUpWindow"; }

 protected:
  void OnCreated() override;

 private:
  std::vector<t2::engine::ObjectRef> _rewards;
  bool _isRestore = false;
  zorvo::UID _uid = zorvo::UID::NONE;
};

namespace unit_windows {
t2::engine::Object* LevelUpTemplate();
}  // namespace unit_windows
