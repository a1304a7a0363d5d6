/*
 * Runs the lobby from the shared player record: UpdateUI first brings the energy and token quota
 * up to date, then writes labels, pictures and hint marks from the result. It runs on the first
 * frame, after several popups close or rewards land, and from a periodic check while energy is
 * below its cap. Callbacks that can outlive the scene reach the lobby through Instance or a handle
 * instead of trusting a stored pointer. Battles start by filling the static match and server data
 * before the scene change, because the next scene reads its setup from there and not from this
 * object.
 */
#include "client/lobby/lobby_manager.h"

#include <cmath>

#include "backend/ads_manager.h"
#include "backend/analytics.h"
#include "backend/data_manager.h"
#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "backend/social_platform_manager.h"
#include "client/battle/game_scene.h"
#include "client/battle/match_info.h"
#include "client/battle/res.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/random_box.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/window_kit.h"
#include "net/log.h"
#include "platform/engine/app_info.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"
using Engine = t2::engine::Platform;

namespace {

std::string N0(int64_t v) { return Engine::App().FormatNumber(static_cast<double>(v), 0); }

int32_t Held(const ::User& user, ItemType type) {
  // Looks up with find because the record is const and operator[] would insert an entry; an item
  // the player has never held counts as 0.
  auto it = user.Storage.find(type);
  return it == user.Storage.end() ? 0 : it->second;
}

std::string OfMax(int64_t value, int64_t max) {
  return N0(value) + "<color=grey>/" + N0(max) + "</color>";
}

bool Elapsed(DateTime start, std::chrono::minutes duration, DateTime now) {
  // A remaining time of exactly zero does not count.
  return (start + std::chrono::duration_cast<std::chrono::milliseconds>(duration)) < now;
}

}  // namespace

void LobbyManager::OnCreated() {
  Instance = this;
  DataManager::InitLocal();
  if (Object* dev = refs.devPanel.Get()) dev->SetActive(Engine::App().debugBuild);
}

void LobbyManager::OnDestroyed() {
  // Clears the pointer only if it is still this object's, so a newer lobby that has already
  // registered itself is not lost when the old one goes.
  if (Instance == this) Instance = nullptr;
}

void LobbyManager::OnFirstFrame() {
  auto it = Global::User.Units.find(Global::User.CurrentUid);
  if (it != Global::User.Units.end()) _unit = it->second;
  if (DemoTank* demo = GoInstances::DemoTank()) demo->SpawnCurrentUnit();
  HttpRequest::LogicErrorHandler = [] {
    if (PopupManager* pm = GoInstances::PopupManager()) pm->Open("RetryLoginWindow");
  };
  // The callback below is stored in a static and can run after this lobby is gone, so it captures
  // a copy of the handle rather than this, and resolves it on each call.
  ObjectRef lock = refs.screenLock;
  if (Object* o = lock.Get()) o->SetActive(false);
  HttpRequest::ScreenLock = [lock](bool shown) {
    if (Object* o = lock.Get()) o->SetActive(shown);
  };
  if (!RuntimeData::FirstGoogleLoginFlag) {
    // Set before the login starts, so a lobby opened again later does not ask a second time,
    // whatever the answer was.
    RuntimeData::FirstGoogleLoginFlag = true;
    if (SocialPlatformManager* social = SocialPlatformManager::Instance())
      social->Login([](bool ok, const std::string& name, const std::string& id) {
        // The answer may arrive after a scene change, so it goes to the lobby that exists at that
        // moment, or is dropped if there is none.
        LobbyManager* lobby = LobbyManager::Instance;
        if (!lobby) return;
        if (ok) {
          lobby->SocialId = id;
          // The platform id is never logged whole.
          Log::Info("User's Google Play Login Info :: Name -> " + name + " ID -> " +
                    (id.size() > 4 ? id.substr(0, 4) + "..." : std::string("...")));
        } else {
          lobby->SocialId.clear();
          Log::Info("User don't login to Google Play");
        }
      });
  }
  UpdateUI();
  if (!RuntimeData::LastWindow.empty()) {
    const std::string name = std::move(RuntimeData::LastWindow);
    // A moved-from string has no guaranteed content. Clearing it makes sure the window is reopened
    // once and not on each later visit to the lobby.
    RuntimeData::LastWindow.clear();
    if (PopupManager* pm = GoInstances::PopupManager()) pm->Open(name);
  }
  _energyCheckAt = World::Get().Time().time;
  GameUiFlags(LOBBY_PANELS);
}

void LobbyManager::SetText(const ObjectRef& o, const std::string& text) {
  if (Object* obj = o.Get())
    if (Text* t = obj->GetInChildren<Text>(true)) t->text = text;
}

// EnergyMax can throw std::out_of_range, and it is called before anything is written, so in that
// case the record stays unchanged. The old balance must be read before it is overwritten, since
// the difference tells how many recharge intervals were used up.
void LobbyManager::RefreshEnergy(::User& user, const StaticData& tables, DateTime now) {
  const int32_t max = user.EnergyMax(tables);
  const int32_t stored = Held(user, ItemType::Energy);
  const int32_t energy = Helper::GetEnergy(user, tables, now);
  user.Storage[ItemType::Energy] = energy;
  // Above the cap the recharge clock restarts at now, so time spent over the cap is not credited
  // later.
  if (stored > max) {
    user.Daily.Energy.LastUpdated = now;
    return;
  }
  // If 3 were stored and 5 are held now, the start moves on by two intervals. The part of the next
  // interval that has already passed is kept, which setting the start to now would throw away.
  const int32_t counted = energy - stored;
  if (counted > 0)
    user.Daily.Energy.LastUpdated =
        user.Daily.Energy.LastUpdated + std::chrono::minutes(counted * StaticData::EvergyChargeDuration);
}

void LobbyManager::RefreshTokenQuota(::User& user, DateTime now) {
  if (!Helper::IsOneDayAfter(user, user.Daily.Token.LastUpdated, now)) return;
  // Stores the start of the day, not the moment of the refresh, so the next comparison does not
  // depend on the hour at which the player came in.
  user.Daily.Token.LastUpdated = now.Date();
  int32_t& quota = user.Storage[ItemType::TokenQuota];
  // Raises the quota to the daily amount without adding to it: unused quota does not pile up, and
  // a larger balance is not cut.
  quota = std::max(quota, StaticData::DailyTokenMax);
}

bool LobbyManager::AchievementHint(const ::User& user, const StaticData& tables) {
  for (const auto& [type, a] : user.Achievements) {
    auto row = tables.AchievementTable.find(type);
    if (row == tables.AchievementTable.end()) continue;
    // Lv is the index of the next reward to claim. When it equals the number of rewards, nothing
    // is left to claim; the negative check comes first because the cast would turn -1 into a huge
    // index.
    if (a.Lv < 0 || static_cast<size_t>(a.Lv) >= row->second.Rewards.size()) continue;
    if (a.Count >= row->second.Rewards[static_cast<size_t>(a.Lv)].Target) return true;
  }
  return false;
}

// True as soon as one finished job is found. The headquarters has its own table and takes its
// upgrade time from Cost.Duration; in other factories Cost.Duration is the production time and
// Upgrade.Duration the upgrade time. A level outside its table gives no hint.
bool LobbyManager::FactoryHint(const ::User& user, const StaticData& tables, DateTime now) {
  for (const auto& [fid, f] : user.Factories) {
    if (fid == FID::Headquarter) {
      if (f.Status == FactoryStatus::InUpgrade && f.Lv >= 0 && static_cast<size_t>(f.Lv) < tables.HqTable.size() &&
          Elapsed(f.LastUpdated, tables.HqTable[static_cast<size_t>(f.Lv)].Cost.Duration, now))
        return true;
      continue;
    }
    auto rows = tables.FactoryTable.find(FIDExtensions::FactoryType(fid));
    if (rows == tables.FactoryTable.end() || f.Lv < 0 || static_cast<size_t>(f.Lv) >= rows->second.size()) continue;
    const auto& row = rows->second[static_cast<size_t>(f.Lv)];
    if (f.Status == FactoryStatus::InProgress && Elapsed(f.LastUpdated, row.Cost.Duration, now)) return true;
    if (f.Status == FactoryStatus::InUpgrade && Elapsed(f.LastUpdated, row.Upgrade.Duration, now)) return true;
  }
  return false;
}

bool LobbyManager::GarageHint(const ::User& user, const StaticData& tables) {
  for (const auto& [uid, u] : user.Units) {
    if (u.Plv >= StaticData::PromotionLvMax) continue;
    // A unit at level 0 is measured against row 0, others against the row after their promotion
    // level: Lv 5 with Plv 2 needs the points of row 3.
    const size_t row = u.Lv == 0 ? 0 : static_cast<size_t>(u.Plv + 1);
    if (row < tables.PromotionTable.size() && u.Point >= tables.PromotionTable[row].Point) return true;
  }
  return false;
}

void LobbyManager::UpdateHints() {
  const DateTime now = DateTime::UtcNow();
  auto show = [](const ObjectRef& o, bool on) {
    if (Object* obj = o.Get()) obj->SetActive(on);
  };
  show(refs.hintAchievement, AchievementHint(Global::User, Global::Static));
  show(refs.hintFactory, FactoryHint(Global::User, Global::Static, now));
  show(refs.hintShop, false);
  show(refs.hintGarage, GarageHint(Global::User, Global::Static));
  show(refs.hintGacha, false);
}

// Can be called at any time to redraw the whole lobby, but it is not read-only: it also writes the
// refreshed energy and token quota into the player record.
void LobbyManager::UpdateUI() {
  ::User& user = Global::User;
  const StaticData& tables = Global::Static;
  const DateTime now = DateTime::UtcNow();
  // Labels understand markup, as the grey maximum in OfMax shows, so a name chosen by the player
  // is escaped to appear as plain characters.
  SetText(refs.name, Text::Escape(user.Account.Name));
  auto it = user.Units.find(user.CurrentUid);
  // If the current unit is not in the record, the copy from the previous update stays in use for
  // the level, stars and skills below.
  if (it != user.Units.end()) _unit = it->second;
  SetText(refs.level, N0(user.Account.Lv));
  if (Object* bar = refs.expBar.Get())
    if (auto* pb = bar->Get<ProgressBar>()) {
      const size_t lv = static_cast<size_t>(std::max(0, user.Account.Lv));
      // A level beyond the balance table has no next requirement, so the bar gets 0 as its
      // maximum.
      pb->SetValue(user.Account.Exp, lv < tables.UserBalanceTable.size() ? tables.UserBalanceTable[lv].RequiredExp : 0);
    }
  SetText(refs.unitName, Lang::Get("unit_" + std::string(zorvo::Name(user.CurrentUid))));
  SetText(refs.unitLevel, Lang::Get("lv") + " " + N0(_unit.Lv));
  if (Object* flag = refs.flag.Get())
    if (auto* img = flag->Get<Image>()) img->sprite = Res::GetFlagSprite(user.CurrentUid);
  if (Object* stars = refs.stars.Get())
    if (auto* rating = stars->Get<StarRating>()) rating->Rating(_unit.Plv);

  SetText(refs.gem, N0(Held(user, ItemType::Gem)));
  SetText(refs.gold, N0(Held(user, ItemType::Gold)));
  SetText(refs.mileage, N0(Held(user, ItemType::Mileage)));
  // The token panel is shown from the start; without its balance it stood empty.
  SetText(refs.token, N0(Held(user, ItemType::Token)));
  int32_t max = 0;
  // A missing table row must not stop the rest of the update. If EnergyMax throws, max stays 0 and
  // the label shows the stored balance against 0.
  try {
    max = user.EnergyMax(tables);
    RefreshEnergy(user, tables, now);
  } catch (const std::out_of_range& e) {
    Log::Error(std::string("energy: ") + e.what());
  }
  SetText(refs.energy, OfMax(Held(user, ItemType::Energy), max));
  SetText(refs.exp, N0(Held(user, ItemType::Exp)));
  RefreshTokenQuota(user, now);
  SetText(refs.quota, OfMax(Held(user, ItemType::TokenQuota), StaticData::DailyTokenMax));
  if (Object* s = refs.skill1.Get())
    if (auto* img = s->Get<Image>()) img->sprite = Resources::LoadSprite("Textures/Skill/" + std::string(zorvo::Name(_unit.Sid1)));
  if (Object* s = refs.skill2.Get())
    if (auto* img = s->Get<Image>()) img->sprite = Resources::LoadSprite("Textures/Skill/" + std::string(zorvo::Name(_unit.Sid2)));
  if (Object* box = refs.randomBox.Get())
    if (auto* rb = box->Get<RandomBox>()) rb->Refresh();
  UpdateHints();
}

void LobbyManager::OnFrame() {
  const double now = World::Get().Time().time;
  // Energy and factory jobs progress with time alone, without any event to react to, so they are
  // polled every 10 seconds. A full update is made only below the cap; the factory hint is checked
  // each time.
  if (now - _energyCheckAt >= ENERGY_CHECK_SECONDS) {
    _energyCheckAt = now;
    int32_t max = 0;
    try {
      max = Global::User.EnergyMax(Global::Static);
    } catch (const std::out_of_range&) {
    }
    if (Held(Global::User, ItemType::Energy) < max) UpdateUI();
    if (Object* o = refs.hintFactory.Get()) o->SetActive(FactoryHint(Global::User, Global::Static, DateTime::UtcNow()));
  }
  Drag();
}

// A release at step 12 turns the tank by 7 and then by 2 before it stops, and -8 gives -3. Steps
// of 5 or less end at once, so the result never changes sign.
float LobbyManager::CoastStep(float step) {
  if (std::fabs(step) <= 5) return 0;
  return step > 0 ? step - 5 : step + 5;
}

void LobbyManager::Drag() {
  DemoTank* demo = GoInstances::DemoTank();
  Object* tank = demo ? demo->Tank() : nullptr;
  if (!tank) return;
  const Input& input = World::Get().GetInput();
  const auto pointers = input.Pointers();
  const bool held = input.TouchCount() > 0 || input.GetMouseButton(0);
  Vec2 at;
  if (input.TouchCount() > 0) at = input.Touches()[0].position;
  else at = input.MousePosition();
  // The first frame of a press only records the pointer. Without this the tank would jump by the
  // distance from the place where the last drag ended.
  if (held && !_pressed) {
    _pressed = true;
    _lastPointer = at;
    _lastStep = 0;
    return;
  }
  if (held) {
    // Ten units of pointer travel make one degree, with the sign reversed: moving 50 to the right
    // gives -5. The last step is kept because the coast after release starts from it.
    _lastStep = -(at.x - _lastPointer.x) / 10.0f;
    _lastPointer = at;
    tank->Rotate({0, _lastStep, 0}, true);
    return;
  }
  _pressed = false;
  if (std::fabs(_lastStep) > 5) {
    _lastStep = CoastStep(_lastStep);
    tank->Rotate({0, _lastStep, 0}, true);
  }
}

void LobbyManager::CheckAds() {
  if (Global::User.Account.Paid) return;
  AdsManager* ads = AdsManager::Instance();
  auto done = [](AdsManager::Result result, const std::string&) {
    if (result != AdsManager::Result::Finished) Log::Info("not finished to show ads");
  };
  // Zero is tested first because it would also pass the remainder test below, and the first advert
  // is requested with a different flag. The count is only read here.
  if (RuntimeData::AdsCount == 0) {
    if (ads) ads->ShowAd(false, done);
  } else if (RuntimeData::AdsCount % StaticData::AdsDisplay == 0) {
    if (ads) ads->ShowAd(true, done);
  }
}

void LobbyManager::GameUiFlags(int32_t flags) {
  _gameUiFlags = flags;
  // Bit i switches panel i. For 27, which is 1 + 2 + 8 + 16, panels 0, 1, 3 and 4 are on while 2
  // and 5 are off.
  for (size_t i = 0; i < refs.panels.size(); ++i)
    if (Object* panel = refs.panels[i].Get()) panel->SetActive((flags & (1 << i)) != 0);
}

void LobbyManager::OnClickSingle() {
  // Host and port are static and keep the values of an earlier online battle, so they are reset
  // before a local one.
  IoServerInfo::host.clear();
  IoServerInfo::port = -1;
  // A unit of neither playable nation has no stage: the lobby stays.
  if (!MatchInfo::InitLocalStage(1, Global::User.CurrentUid, _unit.Sid1, _unit.Sid2)) return;
  World::Get().LoadScene(GameScene::NAME);
}

Vec3 LobbyManager::ShownAt(const Object& o) {
  if (const auto* rt = o.Get<RectTransform>())
    if (auto p = rt->PivotScreenPoint()) return {p->x, p->y, 0};
  return o.Position();
}

// Tokens fly to the random box instead of their own label, and types without a case, Mileage among
// them, fly to the level label. The result may be null when that reference is not set.
Object* LobbyManager::TrailTarget(ItemType type) const {
  switch (type) {
    case ItemType::Gem: return refs.gem.Get();
    case ItemType::Gold: return refs.gold.Get();
    case ItemType::Exp: return refs.exp.Get();
    case ItemType::Energy: return refs.energy.Get();
    case ItemType::Token: return refs.randomBox.Get();
    case ItemType::TokenQuota: return refs.quota.Get();
    default: return refs.level.Get();
  }
}

void LobbyManager::AddTrailEffect(const std::vector<Object*>& rewards) {
  for (Object* o : rewards)
    if (o)
      if (const auto* source = o->Get<TrailSource>()) AddTrailEffect(source->TrailItemType(), ShownAt(*o));
}

void LobbyManager::AddTrailEffect(ItemType type, Vec3 start) {
  ParticleEffectsLibrary* effects = ParticleEffectsLibrary::GlobalAccess;
  Object* target = TrailTarget(type);
  if (!effects || !target) return;
  Object* trail = effects->SpawnParticleEffectWithoutLifttime(EffectId::StarTrail, start);
  if (!trail) return;
  const Vec3 to = ShownAt(*target);
  // The flight lasts a second, in which the scene may change, so the callback holds handles and
  // not pointers. The trail keeps its own depth and moves only in x and y.
  World::Get().GetTweens().Move(*trail, {to.x, to.y, trail->Position().z}, 1.0, t2::engine::Ease::OutQuad,
                                [trail = trail->Ref(), to, self = Ref().As<LobbyManager>()] {
                                  // The trail was spawned without a lifetime, so it has to be
                                  // destroyed here.
                                  World::Get().Destroy(trail.Get());
                                  if (ParticleEffectsLibrary* lib = ParticleEffectsLibrary::GlobalAccess)
                                    lib->SpawnParticleEffect(EffectId::MagicNovaBlue, to);
                                  // Redrawing on arrival lets the balance change when the trail
                                  // reaches it.
                                  if (LobbyManager* lobby = self.Get()) lobby->UpdateUI();
                                });
}

void LobbyManager::RewardTest() {
  if (!Engine::App().debugBuild) return;
  RewardParams params;
  params.Source = RewardSource::None;
  RewardElement gems;
  gems.Item = ItemElement{ItemType::Gem, 10};
  params.Rewards.push_back(gems);
  if (PopupManager* pm = GoInstances::PopupManager()) pm->Open("RewardWindow", std::any(params));
}

void LobbyManager::GachaTest() {
  if (!Engine::App().debugBuild) return;
  DrawGachaReq req = Helper::NewReq<DrawGachaReq>();
  req.Uid = zorvo::UID::NONE;
  req.Cost = ItemElement{};
  StartRoutine(HttpRequest::Call(req, [this](TransportResult result, const std::string& body) {
    auto ack = window_kit::Reply<DrawGachaAck>(result, body, "error dev-match-end");
    if (!ack) return;
    Log::Info(body);
    // The storage in the reply replaces the local one as a whole, unlike the units below, and this
    // has to happen before UpdateUI shows the balances.
    Global::User.Storage = ack->Storage;
    // The reply lists the units it changed; the others stay as they are.
    for (const auto& [uid, unit] : ack->Units) Global::User.Units[uid] = unit;
    if (PopupManager* pm = GoInstances::PopupManager()) pm->Open("GachaResultWindow", std::any(ack->Rewards));
    UpdateUI();
  }));
}

void LobbyManager::OnClickOpenSettingWindow() {
  PopupManager* pm = GoInstances::PopupManager();
  if (!pm) return;
  pm->Open("SettingWindow", std::any{}, [this](const std::any&) {
    // Comparing Instance with this touches no member, so a popup that closes after the lobby was
    // destroyed does not use the dead object.
    if (Instance == this) SetText(refs.name, Text::Escape(Global::User.Account.Name));
  });
}

void LobbyManager::OnClickOpenGarageWindow() {
  // The preview tank is removed while the popup is open and spawned again on closing, by which
  // time the current unit may be a different one.
  if (DemoTank* demo = GoInstances::DemoTank()) demo->Clear();
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open("GarageWindow", std::any{}, [this](const std::any&) {
      if (Instance != this) return;
      UpdateUI();
      if (DemoTank* demo = GoInstances::DemoTank()) demo->SpawnCurrentUnit();
    });
}

void LobbyManager::OnClickOpenDetailWindow() {
  if (DemoTank* demo = GoInstances::DemoTank()) demo->Clear();
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open("UnitDetailWindow", std::any(Global::User.CurrentUid), [this](const std::any&) {
      if (Instance != this) return;
      if (DemoTank* demo = GoInstances::DemoTank()) demo->SpawnCurrentUnit();
      UpdateUI();
    });
}

void LobbyManager::LoadSplash() { World::Get().LoadScene("Splash"); }

// Static, so it needs no living lobby. The strings are taken by value because the coroutine must
// own them. A current unit missing from the record falls back to a default Unit, whose skills are
// then passed on.
Routine LobbyManager::MultiplayCoro(std::string host, int32_t port, std::string gameId) {
  const ::User& user = Global::User;
  auto it = user.Units.find(user.CurrentUid);
  const ::Unit unit = it == user.Units.end() ? ::Unit{} : it->second;
  IoServerInfo::host = std::move(host);
  IoServerInfo::port = port;
  MatchInfo::gameId = gameId;
  MatchInfo::InitMulti(zorvo::GAME_MODE::IO_MULTI, user.CurrentUid, unit.Sid1, unit.Sid2);
  // Read by OnFirstFrame of the next lobby, which brings the player back to this window after the
  // battle.
  RuntimeData::LastWindow = "MultiplayWindow";
  RuntimeData::ModeStart = DateTime::UtcNow();
  Analytics::StartMultiplay(gameId, user.CurrentUid, unit.Sid1, unit.Sid2);
  Analytics::ModeStatus(GameModeId::Multiplay, PlayStatus::Start, user.CurrentUid);
  World::Get().LoadScene("Game01UI");
  co_return;
}
