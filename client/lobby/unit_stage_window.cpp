#include "client/lobby/unit_stage_window.h"

#include "backend/analytics.h"
#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/battle/res.h"
#include "client/lobby/battle_claims.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/stage_window.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/widgets.h"
#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

using t2::engine::Button;
using t2::engine::Color;
using t2::engine::Component;
using t2::engine::Image;
using t2::engine::Object;
using t2::engine::ObjectRef;
using t2::engine::Resources;
using t2::engine::Text;
using t2::engine::World;
using Engine = t2::engine::Platform;

namespace {

constexpr int32_t STAGE_PANELS = 11;  // Gem, Gold and Energy
constexpr const char* LOCKED_BACKGROUND = "Textures/Btn_Weapon_null";
constexpr const char* OPEN_BACKGROUND = "Textures/Btn_ThirdMenu2";

void SetText(const Component& c, const char* path, const std::string& text) {
  if (Object* o = c.Owner().Find(path))
    if (Text* t = o->Get<Text>()) t->text = text;
}

void Show(const Component& c, const char* path, bool on) {
  if (Object* o = c.Owner().Find(path)) o->SetActive(on);
}

}  // namespace

// ---- UnitStageItem ----

void UnitStageItem::OnCreated() {
  if (Object* o = Owner().Find("UnitButton"))
    if (auto* b = o->Get<Button>()) b->onClick.AddListener([this] { OnClick(); });
}

void UnitStageItem::Init(const StageUnitElement& element) {
  _element = element;
  SetText(*this, "Name", Lang::Get("unit_" + std::string(zorvo::Name(element.Uid))));
  if (Object* old = _tank.Get()) World::Get().Destroy(old);
  Object* model = reward_windows::SpawnUnitModel(Owner(), element.Uid, {0, -70, -250}, MODEL_SCALE);
  _tank = model ? model->Ref() : ObjectRef{};
  if (Object* flag = Owner().Find("Flag"))
    if (auto* img = flag->Get<Image>()) img->sprite = Res::GetFlagSprite(element.Uid);
  UpdateUI();
}

void UnitStageItem::UpdateUI() {
  ::User& user = Global::User;
  auto owned = user.Units.find(_element.Uid);
  const ::Unit unit = owned == user.Units.end() ? ::Unit{} : owned->second;
  if (Object* o = Owner().Find("Tier"))
    if (Text* label = o->Get<Text>()) reward_windows::ShowTier(*label, _element.Uid);
  SetText(*this, "Cost", Helper::SpriteName(ItemType::Energy) + " " + Engine::App().FormatNumber(_element.Cost.Count, 0));
  Object* buttonObject = Owner().Find("UnitButton");
  Button* button = buttonObject ? buttonObject->Get<Button>() : nullptr;
  Object* barObject = Owner().Find("PointBar");
  ProgressBar* bar = barObject ? barObject->Get<ProgressBar>() : nullptr;
  if (unit.Plv >= StaticData::PromotionLvMax) {
    if (button) button->SetInteractable(false);
    if (bar) bar->SetValue(0.0f, "Max");
    return;
  }
  if (bar) reward_windows::ShowPromotionPoints(*bar, _element.Uid);
  auto* background = Owner().Find("Background") ? Owner().Find("Background")->Get<Image>() : nullptr;
  if (stage_windows::Rating(_element.Id) < 0) {
    if (button) button->SetInteractable(false);
    Show(*this, "Locked", true);
    Show(*this, "Info", false);
    if (background) background->sprite = Resources::LoadSprite(LOCKED_BACKGROUND);
    const DetailedStageId stage(_element.Id);
    SetText(*this, "Level", "Clear " + std::to_string(stage.Major) + "-" + std::to_string(stage.Minor));
    return;
  }
  Show(*this, "Locked", false);
  Show(*this, "Info", true);
  if (background) background->sprite = Resources::LoadSprite(OPEN_BACKGROUND);
  // A stage without today's entry counts as a fresh one; a new day starts the tries again before
  // any reply says so.
  DailyStage& daily = user.DailyStages[_element.Id];
  daily.Id = _element.Id;
  const DateTime now = DateTime::UtcNow();
  if (Helper::IsOneDayAfter(user, daily.LastUpdated, now)) {
    daily.Idx = 0;
    daily.LastUpdated = now.Date();
  }
  SetText(*this, "Level", std::to_string(StaticData::StageUnitTryMax - daily.Idx) + "/" +
                              std::to_string(StaticData::StageUnitTryMax));
  if (button) button->SetInteractable(daily.Idx < StaticData::StageUnitTryMax);
}

void UnitStageItem::OnClick() {
  if (Helper::GetEnergy(Global::User) < _element.Cost.Count) {
    if (PopupManager* pm = GoInstances::PopupManager()) pm->ShowToastMessage(Lang::Get("insufficient energy"));
    return;
  }
  StartUnitStageReq req = Helper::NewReq<StartUnitStageReq>();
  req.Current = _element.Id;
  req.Uid = Global::User.CurrentUid;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackStartUnitStage(r, b); }));
}

void UnitStageItem::CallbackStartUnitStage(TransportResult result, const std::string& body) {
  if (result != TransportResult::Success) {
    Log::Error("error unit stage start");
    return;
  }
  StartUnitStageAck ack;
  try {
    ack = Helper::Deserialize<StartUnitStageAck>(body);
  } catch (const InvalidDataError& e) {
    Log::Error(std::string("error unit stage start: ") + e.what());
    return;
  }
  ::User& user = Global::User;
  user.Achievements = ack.Achievements;
  user.Daily.Energy = ack.Energy;
  user.Storage[ItemType::Energy] = ack.StorageEnergy;
  Analytics::ModeStatus(GameModeId::UnitStage, PlayStatus::Start, user.CurrentUid);
  RuntimeData::Current = StageElement{ack.Current, 0};
  battle_claims::StartStageBattle(ack.Current, "StageUnitWindow");
}

// ---- StageUnitWindow ----

std::unique_ptr<Component> StageUnitWindow::Clone() const {
  auto copy = std::make_unique<StageUnitWindow>();
  copy->pfUnitStageItem = pfUnitStageItem;
  copy->ContentPath = ContentPath;
  copy->SetEnabled(Enabled());
  return copy;
}

void StageUnitWindow::OnCreated() {
  if (Object* close = Owner().Find("Window/Close"))
    if (auto* b = close->Get<Button>()) b->onClick.AddListener([this] { OnClose(); });
}

void StageUnitWindow::OnFirstFrame() {
  if (LobbyManager* lobby = LobbyManager::Instance) {
    _flag = lobby->GameUiFlags();
    lobby->GameUiFlags(STAGE_PANELS);
  }
  if (DemoTank* demo = GoInstances::DemoTank()) demo->Clear();
  Object* content = Owner().Find(ContentPath);
  const Object* tmpl = pfUnitStageItem.Get();
  if (content && tmpl) {
    for (const auto& [id, element] : Global::Static.StageUnit) {
      Object& o = World::Get().Instantiate(*tmpl, content);
      o.SetActive(true);
      if (auto* item = o.Get<UnitStageItem>()) item->Init(element);
    }
    if (auto* layout = content->Get<ListLayout>()) layout->Arrange();
  }
  const int32_t played = RuntimeData::Current.Id;
  const std::optional<std::string> matchId = battle_claims::TakeMatchId(true);
  if (!matchId) return;
  EndUnitStageReq req = Helper::NewReq<EndUnitStageReq>();
  req.Current = played;
  req.Iid = Global::User.Daily.Energy.Iid;
  req.MatchId = *matchId;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackEndUnitStage(r, b); }));
}

void StageUnitWindow::CallbackEndUnitStage(TransportResult result, const std::string& body) {
  if (result != TransportResult::Success) {
    Log::Error("error stage end");
    return;
  }
  EndUnitStageAck ack;
  try {
    ack = Helper::Deserialize<EndUnitStageAck>(body);
  } catch (const InvalidDataError& e) {
    Log::Error(std::string("error stage end: ") + e.what());
    return;
  }
  ::User& user = Global::User;
  Analytics::ModeStatus(GameModeId::UnitStage, PlayStatus::End, user.CurrentUid);
  ++RuntimeData::AdsCount;
  if (LobbyManager* lobby = LobbyManager::Instance) lobby->CheckAds();
  user.Storage = ack.Storage;
  user.Achievements = ack.Achievements;
  user.DailyStages[ack.Daily.Id] = ack.Daily;
  // A won unit stage may pay only the unit's points: that alone opens the popup too.
  if (ack.Rewards.empty() && ack.UnitReward.Count <= 0) return;
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open("RewardWindow", std::any(RewardParams{RewardSource::Stage, ack.Rewards,
                                                   std::vector<GachaRewardItem>{ack.UnitReward}}));
}

void StageUnitWindow::OnClose() {
  if (LobbyManager* lobby = LobbyManager::Instance) lobby->GameUiFlags(_flag);
  if (DemoTank* demo = GoInstances::DemoTank()) demo->SpawnCurrentUnit();
  if (auto* w = Get<PopupWindow>()) w->Close();
}

namespace unit_stage_windows {

namespace {

Object* ItemTemplate() {
  const char* path = "Prefabs/UI/UnitStageItem";
  if (Object* t = Resources::LoadTemplate(path)) return t;
  Resources::RegisterSprite(LOCKED_BACKGROUND);
  Resources::RegisterSprite(OPEN_BACKGROUND);
  Resources::RegisterTemplate(path, [](Object& root) {
    root.Add<t2::engine::RectTransform>().sizeDelta = {320, 460};
    ui::Panel(root, "Background", {0, 0}, {320, 460}, Color{0.2f, 0.2f, 0.28f, 1}).Get<Image>()->raycastTarget = false;
    ui::LabelObject(root, "Name", {0, 200}, {300, 45});
    ui::LabelObject(root, "Tier", {0, 160}, {300, 35});
    ui::Panel(root, "Flag", {-120, 200}, {50, 34}).Get<Image>()->raycastTarget = false;
    widgets::ProgressBarAt(root, "PointBar", {0, -90}, {290, 32});
    ui::LabelObject(root, "Level", {0, -125}, {290, 34});
    Object& info = ui::Rect(root, "Info", {0, -160}, {290, 34});
    ui::LabelObject(info, "Cost", {0, 0}, {290, 34});
    Object& locked = ui::Panel(root, "Locked", {0, 20}, {120, 120}, Color{0.1f, 0.1f, 0.1f, 0.9f});
    locked.Get<Image>()->raycastTarget = false;
    ui::MakeButton(root, "UnitButton", {0, -205}, {200, 44}, "start", true);
    root.Add<UnitStageItem>();
  });
  return Resources::LoadTemplate(path);
}

}  // namespace

Object* UnitStageTemplate() {
  return ui::PopupTemplate("StageUnitWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1500, 900}, Color{0.12f, 0.12f, 0.18f, 1});
    ui::LangLabel(box, "Title", {0, 390}, {1000, 80}, "unit stages");
    ui::ScrollList(box, "SVContents", {0, -20}, {1400, 700}, {320, 460}, 4);
    ui::MakeButton(box, "Close", {660, 390}, {140, 70}, "ok", true);
    root.Add<StageUnitWindow>().pfUnitStageItem = ItemTemplate()->Ref();
  });
}

}  // namespace unit_stage_windows
