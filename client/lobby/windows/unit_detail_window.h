#pragma once
// The unit detail popup: one unit's stats with the next level's gains, its activation, upgrade
// and promotion, its two skills and making it the unit in use; and the skill chooser it opens.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/lobby/windows/top_bar.h"
#include "data/envelope.h"
#include "data/unit_record.h"
#include "net/zorvo/stat_enums.h"
#include "platform/engine/component.h"

namespace t2::engine {
class Object;
}
enum class EffectId : int32_t;

// The skills being edited; the detail window and the chooser share one object, so the chooser's
// choice is the detail window's without a copy.
struct SkillParam {
  zorvo::UID Uid = zorvo::UID::NONE;
  int32_t Idx = 0;  // 0 the first slot, any other value the second
  zorvo::SID Sid1 = zorvo::SID::NONE;
  zorvo::SID Sid2 = zorvo::SID::NONE;
};

class UnitDetailWindow : public t2::engine::Component {
 public:
  // The stat values shown, in their labels' order.
  static constexpr int VALUE_COUNT = 8;

  void OnInit(const std::any& arg);
  void OnSelect();
  void OnClose();
  void OnUpgrade();
  void OnPromote();
  void OnSkill(int32_t idx);
  void UpdateUI();
  void SendUpdateUnit();

  const ::Unit& ShownUnit() const { return _unit; }
  const SkillParam& Param() const { return *_param; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "UnitDetailWindow"; }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void CallbackUpdateUnit(TransportResult result, const std::string& body);
  void CallbackUpgradeUnit(TransportResult result, const std::string& body);
  void CallbackPromoteUnit(TransportResult result, const std::string& body);
  void CallbackPopupResult(const std::any& result);
  bool SkillsUnchanged() const;
  // Closes the popup; the lobby's top-bar flags go back first.
  void Finish();
  bool UpdateValues();
  void Celebrate(EffectId effect, std::string_view part) const;

  ::Unit _unit;
  std::shared_ptr<SkillParam> _param = std::make_shared<SkillParam>();
  window_kit::TopBar _flag;
  // The unit in use before OnSelect changed it, while its update is on the way.
  std::optional<zorvo::UID> _previousCurrent;
};

// One choice of the skill chooser.
class SkillElement : public t2::engine::Component {
 public:
  void SetInit(zorvo::SID sid, class SkillSelectWindow* window);
  void SetDisable();
  void OnClick();
  zorvo::SID Sid() const { return _sid; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "SkillElement"; }

 protected:
  void OnCreated() override;

 private:
  zorvo::SID _sid = zorvo::SID::NONE;
  SkillSelectWindow* _selectWindow = nullptr;
};

class SkillSelectWindow : public t2::engine::Component {
 public:
  // The choice clicked last; it starts at the edited slot's skill, so confirming without a new
  // click keeps it.
  zorvo::SID LastSelected = zorvo::SID::NONE;

  void OnInit(const std::any& arg);
  void SelectSkill();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "SkillSelectWindow"; }

 protected:
  void OnCreated() override;

 private:
  std::shared_ptr<SkillParam> _skill;
};

namespace unit_windows {
t2::engine::Object* DetailTemplate();
t2::engine::Object* SkillSelectTemplate();
}  // namespace unit_windows
