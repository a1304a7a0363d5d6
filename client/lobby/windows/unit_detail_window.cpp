/*
 * Shows one unit of the player and sends the changes made to it to the server. OnInit copies the
 * unit's record into _unit and its skills into a SkillParam shared with the skill chooser, and
 * UpdateUI redraws everything from these two and Global::User. Upgrade and promotion change
 * nothing locally until the reply arrives, whose records then go into both Global::User and _unit.
 * Skill choices stay in the shared SkillParam until OnSelect or OnClose sends them. The templates
 * at the end build the object trees, and their object names are the paths the handlers look up.
 */
#include "client/lobby/windows/unit_detail_window.h"

#include "backend/analytics.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/battle/res.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/window_kit.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"
#include "sim/data/game_impl.h"

#include "client/lobby/engine_names.h"

using namespace window_kit;

namespace {

constexpr const char* SKILL_ELEMENT = "Prefabs/UI/SkillElement";

// The level is clamped before it is narrowed to 8 bits: 300 becomes 255, where a bare cast would
// wrap to 44. The result can be null, which UpdateValues checks for the current and the next
// level.
std::unique_ptr<ioengine::Stat> StatOf(zorvo::UID uid, int32_t level, int32_t plv) {
  const std::vector<int32_t> data{plv};
  return GameImpl::GetStat(static_cast<uint16_t>(uid), static_cast<uint8_t>(std::clamp(level, 0, 255)), &data);
}

// Dividing by 1000.0 rather than 1000 keeps the fraction: 2500 gives "2.5sec".
std::string Cooldown(int32_t ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1fsec", ms / 1000.0);
  return buf;
}

// Takes two totals, not a total and a step: 100 and 120 show 100 followed by an orange +20.
std::string Gain(int64_t now, int64_t next) { return N0(now) + " <color=orange>(+" + N0(next - now) + ")</color>"; }

// Can be null, so callers test the result before they use it.
DemoTank* Demo() { return GoInstances::DemoTank(); }

}  // namespace

// ---- UnitDetailWindow ----

void UnitDetailWindow::OnCreated() {
  // The popup's init event brings the unit to show; without a PopupWindow on this object nothing
  // here would call OnInit.
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& arg) { OnInit(arg); });
  const Object& o = Owner();
  // These paths must match the names in DetailTemplate; a part renamed there has to be renamed
  // here and in UpdateUI as well.
  window_kit::OnClick(o, "Window/Select", [this] { OnSelect(); });
  window_kit::OnClick(o, "Window/Close", [this] { OnClose(); });
  window_kit::OnClick(o, "Window/Upgrade", [this] { OnUpgrade(); });
  window_kit::OnClick(o, "Window/Promotion", [this] { OnPromote(); });
  window_kit::OnClick(o, "Window/Skills/Skill0", [this] { OnSkill(0); });
  window_kit::OnClick(o, "Window/Skills/Skill1", [this] { OnSkill(1); });
}

// Covers a window destroyed without going through Finish. After Finish the flags are no longer
// held, so this second Restore does nothing.
void UnitDetailWindow::OnDestroyed() { _flag.Restore(); }

// Expects a zorvo::UID in the argument. A missing id, a unit the player has no record of, or a
// unit without stats is logged and closes the popup. These exits come before the top bar is
// changed, so the Restore in Finish has nothing to put back.
void UnitDetailWindow::OnInit(const std::any& arg) {
  const auto uid = Arg<zorvo::UID>(arg);
  auto it = uid ? Global::User.Units.find(*uid) : Global::User.Units.end();
  if (it == Global::User.Units.end()) {
    Log::Error("unit detail: no unit " + std::string(uid ? zorvo::Name(*uid) : "given"));
    Finish();
    return;
  }
  // This is a copy, not a reference into Global::User.Units, so each reply that changes the unit
  // has to be stored in both places.
  _unit = it->second;
  *_param = SkillParam{_unit.Uid, 0, _unit.Sid1, _unit.Sid2};
  // Run once ahead of UpdateUI as a check that stats exist; UpdateUI calls it again and ignores
  // the result.
  if (!UpdateValues()) {
    Log::Error("unit detail: no stats of " + std::string(zorvo::Name(_unit.Uid)));
    Finish();
    return;
  }
  UpdateUI();
  if (DemoTank* demo = Demo()) demo->Spawn(_unit.Uid);
  _flag.Show({GameUiResource::Gem, GameUiResource::Gold, GameUiResource::Exp});
}

// Fills the stat labels from _unit and returns false, with the labels untouched, when the unit has
// no stats at its level.
bool UnitDetailWindow::UpdateValues() {
  const Object& o = Owner();
  auto stat = StatOf(_unit.Uid, _unit.Lv, _unit.Plv);
  if (!stat) return false;
  // The position in this array is the label number, so the order is fixed: hp is Value0 and damage
  // Value4, the two that are rewritten below with their gains. A range of exactly 600 reads
  // "Long", any other "Normal".
  const std::string values[VALUE_COUNT] = {
      std::to_string(stat->hp()),       std::to_string(stat->frontArmor()),
      std::to_string(stat->speed()),    std::to_string(stat->rotateSpeed() / 100),
      std::to_string(stat->damage()),   std::to_string(stat->penetrate()),
      Cooldown(stat->cooldown()),       stat->range() == 600 ? "Long" : "Normal"};
  for (int i = 0; i < VALUE_COUNT; ++i) SetText(o, "Window/Values/Value" + std::to_string(i), values[i]);
  // Level 0 is a unit not yet activated and the top level has no successor, so neither shows
  // gains. The next level is computed with the same Plv: at level 3 the comparison is with level 4
  // at an unchanged promotion.
  if (_unit.Lv > 0 && _unit.Lv < StaticData::UnitLevelMax)
    if (auto next = StatOf(_unit.Uid, _unit.Lv + 1, _unit.Plv)) {
      SetText(o, "Window/Values/Value0", Gain(stat->hp(), next->hp()));
      SetText(o, "Window/Values/Value4", Gain(stat->damage(), next->damage()));
    }
  return true;
}

// Can be called again after any change. Parts hidden in one state are shown again in the other,
// since the same window goes from inactive to active when its unit is activated.
void UnitDetailWindow::UpdateUI() {
  const Object& o = Owner();
  const StaticData& tables = Global::Static;
  const std::string name(zorvo::Name(_unit.Uid));
  if (auto* flag = At<Image>(o, "Window/Flag")) flag->sprite = Res::GetFlagSprite(_unit.Uid);
  Show(o, "Window/CheckIcon", _unit.Uid == Global::User.CurrentUid);
  SetText(o, "Window/Name", Lang::Get("unit_" + name));
  SetText(o, "Window/Description", Lang::Get("detail_" + name));
  UpdateValues();
  // The icons come from _param, not _unit, so a skill just picked in the chooser shows before the
  // server has it.
  if (auto* icon = At<Image>(o, "Window/Skills/Skill0/Icon")) icon->sprite = Res::GetSprite(zorvo::Name(_param->Sid1));
  if (auto* icon = At<Image>(o, "Window/Skills/Skill1/Icon")) icon->sprite = Res::GetSprite(zorvo::Name(_param->Sid2));

  auto* pointBar = At<ProgressBar>(o, "Window/PointBar");
  auto* expBar = At<ProgressBar>(o, "Window/ExpBar");
  // Shared by activation and promotion. The button needs both the unit's own points and the
  // player's currency: with a row asking 10 points and 500 gold, a unit at 12 points stays
  // disabled while the player holds 400.
  auto promotionRow = [&](const PromotionElement& row) {
    if (pointBar) {
      pointBar->SetVisible(true);
      pointBar->SetValue(_unit.Point, row.Point);
    }
    Interactable(o, "Window/Promotion", _unit.Point >= row.Point && Held(row.Cost.Type) >= row.Cost.Count);
  };
  // Level 0 means not activated: the player has the record but can't upgrade, select or change
  // skills yet.
  const bool active = _unit.Lv > 0;
  Interactable(o, "Window/Skills/Skill0", active);
  Interactable(o, "Window/Skills/Skill1", active);
  Show(o, "Window/Upgrade", active);
  Show(o, "Window/Select", active);
  Show(o, "Window/ExpBar", active);
  Show(o, "Window/Stars", active);
  Show(o, "Window/Lock", !active);
  if (!active) {
    SetText(o, "Window/Level", "-");
    // The empty check guards the index. Row 0 is the activation row; promotions start at row 1.
    if (tables.PromotionTable.empty()) {
      Interactable(o, "Window/Promotion", false);
    } else {
      promotionRow(tables.PromotionTable[0]);
    }
    SetText(o, "Window/PromotionCost", Helper::SpriteName(ItemType::Gold) + " Free");
    SetText(o, "Window/Promotion/Text", Lang::Get("activation"));
    return;
  }
  SetText(o, "Window/Level", N0(_unit.Lv));
  RefreshLobby();

  const size_t lv = static_cast<size_t>(_unit.Lv);
  // The type is needed for the "Max" text too, where the level can lie past the table's end, so
  // the index is checked here and Gold stands in.
  const ItemType upgradeType = lv < tables.BalanceTable.size() ? tables.BalanceTable[lv].Unit.Cost.Type : ItemType::Gold;
  // The row at index lv holds the cost of leaving level lv, so level 3 reads row 3. A table
  // shorter than UnitLevelMax also ends the upgrades: with 5 rows, level 5 already shows "Max".
  if (_unit.Lv >= StaticData::UnitLevelMax || lv >= tables.BalanceTable.size()) {
    Interactable(o, "Window/Upgrade", false);
    SetText(o, "Window/Upgrade/Text", "Max");
    SetText(o, "Window/UpgradeCost", Helper::SpriteName(upgradeType) + " ---");
    Show(o, "Window/ExpBar", false);
  } else {
    const UnitBalanceElement& step = tables.BalanceTable[lv].Unit;
    // Exp is held by the player and spent on units, unlike the promotion points, which belong to
    // the unit itself.
    if (expBar) expBar->SetValue(Held(ItemType::Exp), step.RequiredExp);
    Interactable(o, "Window/Upgrade", Held(ItemType::Exp) >= step.RequiredExp && Held(step.Cost.Type) >= step.Cost.Count);
    SetText(o, "Window/UpgradeCost", Price(step.Cost));
  }

  // Promotion from Plv leads to row Plv + 1, so a freshly activated unit at Plv 0 reads row 1 and
  // leaves row 0 to activation.
  const size_t next = static_cast<size_t>(_unit.Plv + 1);
  if (_unit.Plv >= StaticData::PromotionLvMax || next >= tables.PromotionTable.size()) {
    Interactable(o, "Window/Promotion", false);
    SetText(o, "Window/Promotion/Text", "Max");
    SetText(o, "Window/PromotionCost", Helper::SpriteName(ItemType::Gold) + " ---");
    // promotionRow makes the bar visible again when a next row exists.
    if (pointBar) pointBar->SetVisible(false);
  } else {
    const PromotionElement& row = tables.PromotionTable[next];
    promotionRow(row);
    SetText(o, "Window/PromotionCost", Helper::SpriteName(ItemType::Gold) + " " + N0(row.Cost.Count));
    SetText(o, "Window/Promotion/Text", Lang::Get("promotion"));
  }
  if (auto* stars = At<StarRating>(o, "Window/Stars")) stars->Rating(_unit.Plv);
}

// Compares the edited skills with the last record from the server; OnSelect and OnClose use it to
// decide whether a request is needed.
bool UnitDetailWindow::SkillsUnchanged() const { return _param->Sid1 == _unit.Sid1 && _param->Sid2 == _unit.Sid2; }

// A unit already in use with the same skills closes at once without a request. Otherwise the
// window stays open until CallbackUpdateUnit gets a good reply.
void UnitDetailWindow::OnSelect() {
  if (_unit.Uid == Global::User.CurrentUid && SkillsUnchanged()) {
    Celebrate(EffectId::MagicNovaBlue, "Window/Select");
    if (DemoTank* demo = Demo()) demo->Clear();
    Finish();
    return;
  }
  // Kept from the first press until the reply. With unit A in use and B shown, a second press
  // would otherwise store B, and a failed request could no longer go back to A.
  if (!_previousCurrent) _previousCurrent = Global::User.CurrentUid;
  // Must come before SendUpdateUnit, which reads the unit in use from Global::User.
  Global::User.CurrentUid = _unit.Uid;
  SendUpdateUnit();
  Celebrate(EffectId::MagicNovaBlue, "Window/Select");
}

// A part that isn't found gets no effect, and the caller goes on.
void UnitDetailWindow::Celebrate(EffectId effect, std::string_view part) const {
  if (Object* at = Owner().Find(part)) SpawnEffect(effect, *at);
}

// Closing also saves: changed skills are sent first and the popup closes on the reply. After a
// failure the window stays open with the edits still in _param, and another press sends them
// again.
void UnitDetailWindow::OnClose() {
  if (SkillsUnchanged()) {
    if (DemoTank* demo = Demo()) demo->Clear();
    Finish();
    return;
  }
  SendUpdateUnit();
}

// One request carries both the unit in use and this unit's skills. OnClose sends the current unit
// as it stands, so saving skills doesn't put the shown unit in use.
void UnitDetailWindow::SendUpdateUnit() {
  auto req = Helper::NewReq<UpdateUnitReq>();
  req.CurrentId = Global::User.CurrentUid;
  req.Uid = _unit.Uid;
  req.Sid1 = _param->Sid1;
  req.Sid2 = _param->Sid2;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackUpdateUnit(r, b); }));
}

void UnitDetailWindow::CallbackUpdateUnit(TransportResult result, const std::string& body) {
  auto ack = Reply<UpdateUnitAck>(result, body, "error update-unit");
  if (!ack) {
    // The unit in use is the server's: a change that did not reach it is undone.
    if (_previousCurrent) Global::User.CurrentUid = *_previousCurrent;
    _previousCurrent.reset();
    UpdateUI();
    return;
  }
  _previousCurrent.reset();
  // The reply's values replace the local guess, so the server decides which unit is in use even
  // when it differs from the one requested.
  Global::User.CurrentUid = ack->CurrentId;
  Global::User.Units[ack->Unit.Uid] = ack->Unit;
  if (DemoTank* demo = Demo()) demo->Clear();
  Finish();
}

// Only the unit's id is sent and nothing is changed ahead of the reply, so a failure needs no
// undoing.
void UnitDetailWindow::OnUpgrade() {
  auto req = Helper::NewReq<UpgradeUnitReq>();
  req.Uid = _unit.Uid;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackUpgradeUnit(r, b); }));
}

void UnitDetailWindow::CallbackUpgradeUnit(TransportResult result, const std::string& body) {
  auto ack = Reply<UpgradeUnitAck>(result, body, "error upgrade-unit");
  if (!ack) return;
  ::User& user = Global::User;
  Analytics::UpgradeUnit(ack->Unit.Uid, ack->Unit.Lv, ack->Unit.Plv, Held(ItemType::Gold), Held(ItemType::Exp));
  // The account level has to be compared before the account is replaced below; afterwards the two
  // levels would be equal and no level-up would show.
  if (ack->Account.Lv > user.Account.Lv) {
    Analytics::LevelUpUser(ack->Account.Lv, Held(ItemType::Gold), Held(ItemType::Gem), Held(ItemType::Exp));
    // Stored before the popup opens because UserLevelUpWindow reads the new level from
    // Global::User, not from its parameters.
    user.Account = ack->Account;
    RewardParams params;
    params.Source = RewardSource::UserLevelUp;
    for (const ItemElement& item : ack->Rewards) params.Rewards.push_back(RewardElement{false, item, -1, 1});
    if (PopupManager* pm = GoInstances::PopupManager()) pm->Open("UserLevelUpWindow", std::any(std::move(params)));
  }
  user.Account = ack->Account;
  user.Storage = ack->Storage;
  user.Units[ack->Unit.Uid] = ack->Unit;
  user.Achievements = ack->Achievements;
  // UpdateUI draws from _unit, so without this copy the window would keep showing the old level.
  _unit = ack->Unit;
  Celebrate(EffectId::MagicNovaBlue, "Window/Upgrade");
  Celebrate(EffectId::MagicNovaBlue, "Window/Level");
  Celebrate(EffectId::FireworkYellow, "Window/Upgrade");
  UpdateUI();
}

void UnitDetailWindow::OnPromote() {
  auto req = Helper::NewReq<PromoteUnitReq>();
  req.Uid = _unit.Uid;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackPromoteUnit(r, b); }));
}

// Serves activation as well as promotion, since both send the same request; the level before and
// after tells them apart.
void UnitDetailWindow::CallbackPromoteUnit(TransportResult result, const std::string& body) {
  auto ack = Reply<PromoteUnitAck>(result, body, "error promote-unit");
  if (!ack) return;
  ::User& user = Global::User;
  user.Storage = ack->Storage;
  user.Achievements = ack->Achievements;
  user.Units[ack->Unit.Uid] = ack->Unit;
  // Has to be worked out before _unit is overwritten. Level 0 turning into 1 is an activation; 3
  // staying 3 is not, and then skill choices not yet sent stay in _param.
  const bool activated = _unit.Lv == 0 && ack->Unit.Lv > 0;
  _unit = ack->Unit;
  // An activation fills empty skill slots from the server's record.
  if (activated) *_param = SkillParam{_unit.Uid, _param->Idx, _unit.Sid1, _unit.Sid2};
  Analytics::Promotion(_unit.Uid, _unit.Lv, _unit.Plv, _unit.Point);
  Celebrate(EffectId::MagicNovaBlue, "Window/Promotion");
  Celebrate(EffectId::FireworkYellow, "Window/Promotion");
  // An activation that leaves Plv at 0 lights no star, so the star row gets no effect.
  if (_unit.Plv != 0) Celebrate(EffectId::MagicNovaBlue, "Window/Stars");
  UpdateUI();
}

// Idx tells the chooser which slot it edits. The any holds the shared pointer itself, and
// SkillSelectWindow::OnInit asks for that exact type. The demo tank is cleared once a popup
// manager is found, so an early return leaves it standing.
void UnitDetailWindow::OnSkill(int32_t idx) {
  _param->Idx = idx;
  PopupManager* pm = GoInstances::PopupManager();
  if (!pm) return;
  if (DemoTank* demo = Demo()) demo->Clear();
  pm->Open("SkillSelectWindow", std::any(_param), [this](const std::any& r) { CallbackPopupResult(r); });
}

// The result is ignored because the chooser has already written its choice into the shared _param.
// The demo tank cleared in OnSkill comes back here.
void UnitDetailWindow::CallbackPopupResult(const std::any&) {
  if (IsGone()) return;
  UpdateUI();
  if (DemoTank* demo = Demo()) demo->Spawn(_unit.Uid);
}

void UnitDetailWindow::Finish() {
  _flag.Restore();
  Close(*this);
}

// ---- SkillElement ----

void SkillElement::OnCreated() {
  if (auto* t = Get<Toggle>())
    t->onValueChanged.AddListener([this](bool on) {
      // The event also reports a toggle going off, as when another choice takes over; that must
      // not overwrite LastSelected.
      if (on) OnClick();
    });
}

// The window pointer is not owned. It has to be set before the toggle is switched on, or OnClick
// has nowhere to record the choice.
void SkillElement::SetInit(zorvo::SID sid, SkillSelectWindow* window) {
  _sid = sid;
  _selectWindow = window;
  const std::string name(zorvo::Name(sid));
  SetText(Owner(), "Description", Lang::Get("detail_" + name));
  if (auto* icon = At<Image>(*this, "Icon")) icon->sprite = Resources::LoadSprite("Textures/Skill/" + name);
}

// Greys the icon and text by hand with the toggle's own disabled colour; without a Toggle the
// element is left as it is.
void SkillElement::SetDisable() {
  auto* toggle = Get<Toggle>();
  if (!toggle) return;
  toggle->SetInteractable(false);
  if (auto* icon = At<Image>(*this, "Icon")) icon->color = toggle->disabledColor;
  if (auto* text = At<Text>(*this, "Description")) text->color = toggle->disabledColor;
}

void SkillElement::OnClick() {
  if (_selectWindow) _selectWindow->LastSelected = _sid;
}

// ---- SkillSelectWindow ----

void SkillSelectWindow::OnCreated() {
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& arg) { OnInit(arg); });
  window_kit::OnClick(Owner(), "Window/Ok", [this] { SelectSkill(); });
}

// An argument without a usable pointer is replaced by an empty SkillParam, so _skill is non-null
// from here on.
void SkillSelectWindow::OnInit(const std::any& arg) {
  auto param = Arg<std::shared_ptr<SkillParam>>(arg);
  _skill = param && *param ? *param : std::make_shared<SkillParam>();
  // With Idx 1, Sid2 is the edited skill and Sid1 the other. The other slot's skill is listed but
  // disabled, so one skill can't be picked for both slots.
  const bool first = _skill->Idx == 0;
  const zorvo::SID edited = first ? _skill->Sid1 : _skill->Sid2;
  const zorvo::SID other = first ? _skill->Sid2 : _skill->Sid1;
  // Set before the checks below, so that Ok after an early return writes back the skill the slot
  // already had.
  LastSelected = edited;
  const zorvo::TankSkill* skills = GameImpl::GetTankSkill(_skill->Uid);
  Object* parent = Owner().Find("Window/Parent");
  const Object* element = Resources::LoadTemplate(SKILL_ELEMENT);
  if (!skills || !parent || !element) {
    Log::Error("skill chooser: no skills of " + std::string(zorvo::Name(_skill->Uid)));
    return;
  }
  auto* group = Get<ToggleGroup>();
  // Rows run downwards from 240 in steps of 120: 240, 120, 0 and so on. At a row height of 110
  // that leaves a gap of 10.
  float y = 240;
  for (zorvo::SID sid : skills->sids) {
    Object& copy = World::Get().Instantiate(*element, parent);
    copy.SetActive(true);
    if (auto* rt = copy.Get<t2::engine::RectTransform>()) rt->anchoredPosition = {0, y};
    y -= 120;
    auto* e = copy.Get<SkillElement>();
    if (!e) continue;
    e->SetInit(sid, this);
    auto* toggle = copy.Get<Toggle>();
    // The toggle joins its group before one is switched on, so the group knows of the initial
    // choice.
    if (toggle && group) toggle->group = group->RefAs<ToggleGroup>();
    if (sid == other) e->SetDisable();
    if (sid == edited && toggle) toggle->SetIsOn(true);
  }
  // Toggle events raised while the rows were built can have written LastSelected, so it is set
  // back to the edited skill.
  LastSelected = edited;
}

// The conditional picks the slot itself, not a copy of it, so the assignment lands in the object
// the detail window shares.
void SkillSelectWindow::SelectSkill() {
  if (_skill) (_skill->Idx != 0 ? _skill->Sid2 : _skill->Sid1) = LastSelected;
  Close(*this, std::any(_skill));
}

// ---- templates ----

namespace unit_windows {

namespace {

// Adds the ProgressBar component to the drawn bar; UpdateUI looks for that component on the same
// object.
Object& Bar(Object& parent, std::string name, Vec2 pos, Vec2 size) {
  Object& bar = ui::Bar(parent, std::move(name), pos, size);
  bar.Add<ProgressBar>();
  return bar;
}

// Builds one star per promotion level, 60 apart from -120, so the third sits at 0. Each is a grey
// panel with a yellow child over it.
Object& Stars(Object& parent, Vec2 pos) {
  Object& row = ui::Rect(parent, "Stars", pos, {300, 50});
  for (int i = 0; i < StaticData::PromotionLvMax; ++i) {
    Object& star = ui::Panel(row, "Star" + std::to_string(i), {-120.0f + 60 * i, 0}, {50, 50}, Color{0.4f, 0.4f, 0.4f, 1});
    ui::Panel(star, "Star", {0, 0}, {50, 50}, Color{1, 0.85f, 0, 1});
  }
  row.Add<StarRating>().Type = StarType::Grey;
  return row;
}

// Returns early once the template is registered, so repeated calls do no harm.
void SkillElementTemplate() {
  if (Resources::LoadTemplate(SKILL_ELEMENT)) return;
  Resources::RegisterTemplate(SKILL_ELEMENT, [](Object& root) {
    auto& rt = root.Add<t2::engine::RectTransform>();
    rt.sizeDelta = {700, 110};
    root.Add<Image>().color = Color{0.25f, 0.25f, 0.3f, 1};
    root.Add<Toggle>();
    // The icon lies over the row, so it must not take the pointer; the press has to reach the
    // Toggle on the root.
    ui::Panel(root, "Icon", {-280, 0}, {100, 100}).Get<Image>()->raycastTarget = false;
    ui::LabelObject(root, "Description", {60, 0}, {560, 100});
    root.Add<SkillElement>();
  });
}

}  // namespace

// The hierarchy matters as much as the names: the price labels hang on the window itself, while
// "Text" is looked up under each button.
Object* DetailTemplate() {
  return ui::PopupTemplate("UnitDetailWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1500, 900}, Color{0.15f, 0.15f, 0.2f, 1});
    ui::LabelObject(box, "Name", {-350, 380}, {700, 70});
    ui::LabelObject(box, "Level", {150, 380}, {200, 70});
    ui::Panel(box, "Flag", {330, 380}, {90, 60});
    ui::Panel(box, "CheckIcon", {450, 380}, {60, 60}, Color{0, 1, 0, 1}).Get<Image>()->raycastTarget = false;
    ui::Panel(box, "Lock", {450, 300}, {60, 60}, Color{0.5f, 0.5f, 0.5f, 1}).Get<Image>()->raycastTarget = false;
    ui::LabelObject(box, "Description", {-350, 290}, {700, 100});
    Object& values = ui::Rect(box, "Values", {-350, 20}, {700, 420});
    // Uses the count that UpdateValues loops over, so both have the same labels. They go down from
    // 180 by 50, the eighth at -170.
    for (int i = 0; i < UnitDetailWindow::VALUE_COUNT; ++i)
      ui::LabelObject(values, "Value" + std::to_string(i), {0, 180.0f - 50 * i}, {680, 48});
    Object& skills = ui::Rect(box, "Skills", {350, 180}, {500, 160});
    for (int i = 0; i < 2; ++i) {
      Button& b = ui::MakeButton(skills, "Skill" + std::to_string(i), {-120.0f + 240 * i, 0}, {150, 150}, "");
      ui::Panel(b.Owner(), "Icon", {0, 0}, {120, 120}).Get<Image>()->raycastTarget = false;
    }
    Stars(box, {350, 40});
    Bar(box, "ExpBar", {350, -50}, {500, 40});
    Bar(box, "PointBar", {350, -110}, {500, 40});
    ui::LabelObject(box, "UpgradeCost", {200, -180}, {280, 50});
    ui::LabelObject(box, "PromotionCost", {500, -180}, {280, 50});
    ui::MakeButton(box, "Upgrade", {200, -260}, {280, 90}, "upgrade", true);
    ui::MakeButton(box, "Promotion", {500, -260}, {280, 90}, "promotion", true);
    ui::MakeButton(box, "Select", {350, -370}, {400, 90}, "select", true);
    ui::MakeButton(box, "Close", {680, 400}, {90, 90}, "X");
    root.Add<UnitDetailWindow>();
  });
}

// The row template is registered first because SkillSelectWindow::OnInit loads it by name. The
// ToggleGroup sits on the root, where that method asks its own object for it.
Object* SkillSelectTemplate() {
  SkillElementTemplate();
  return ui::PopupTemplate("SkillSelectWindow", [](Object& root) {
    ui::PopupRoot(root);
    root.Add<ToggleGroup>();
    Object& box = ui::Panel(root, "Window", {0, 0}, {900, 900}, Color{0.15f, 0.15f, 0.2f, 1});
    ui::LangLabel(box, "Title", {0, 380}, {800, 70}, "skill");
    // A height of 600 has room for five rows of 120, from 240 down to -240.
    ui::Rect(box, "Parent", {0, 20}, {760, 600});
    ui::MakeButton(box, "Ok", {0, -370}, {300, 90}, "ok", true);
    root.Add<SkillSelectWindow>();
  });
}

}  // namespace unit_windows
