/*
 * Places pooled effects on a unit and moves them with it until they return to the pool. Each
 * Create takes a copy, starts its clock with the skill's duration and sets the first pose; each
 * late frame then asks Follow for the unit and moves only if it gets one. The two effects share
 * this lifetime and differ in pose: the sandbags turn with the unit, the other keeps a fixed
 * height and no rotation.
 */
#include "client/battle/skill_effects.h"

#include "client/battle/asset_catalogue.h"
#include "client/battle/game_manager.h"
#include "client/battle/my_pool.h"
#include "client/battle/res.h"
#include "client/battle/str.h"
#include "data/stat_records.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "sim/data/game_impl.h"

using t2::engine::Object;
using t2::engine::Quat;
using t2::engine::Vec3;

namespace {

double Now() { return t2::engine::World::Get().Time().time; }

// The stat holds milliseconds, so 5000 becomes 5 s. Without a stat the result is 0, and the effect
// ends at its first Follow.
float SkillSeconds(zorvo::SID sid) {
  const zorvo::SkillStat* stat = GameImpl::GetSkillStat(sid);
  return stat ? static_cast<float>(stat->duration) / 1000.0f : 0.0f;
}

template <class T>
T* Pooled(const std::string& name) {
  Object* copy = MyPool::Instantiate(Res::GetTemplate(name));
  if (!copy) return nullptr;
  T* effect = copy->Get<T>();
  // A copy without the component would have nothing to end it, so it goes straight back.
  if (!effect) MyPool::Destroy(copy);
  return effect;
}

}  // namespace

void FollowingSkillEffect::Start(int32_t unitId, Object& unit, float duration) {
  _followObjId = unitId;
  _followObj = unit.Ref();
  _duration = duration;
  _startTime = Now();
}

Object* FollowingSkillEffect::Follow() {
  Object* unit = _followObj.Get();
  const GameManager* gm = GameManager::Instance();
  // A live object is not enough: the effect also ends when the session has no presenter under this
  // id.
  const bool presenterGone = !gm || !gm->GetUnitCtrl(_followObjId);
  if (!unit || presenterGone || Now() - _startTime >= _duration) {
    MyPool::Destroy(&Owner());
    return nullptr;
  }
  return unit;
}

SandbagEffectController* SandbagEffectController::Create(int32_t unitId, Object& unit) {
  auto* effect = Pooled<SandbagEffectController>(Str::SandbagEffect);
  if (!effect) return nullptr;
  effect->Start(unitId, unit, SkillSeconds(zorvo::SID::SANDBAG));
  const float d = IsLongDist(unitId) ? LONG_DIST : SHORT_DIST;
  Object& o = effect->Owner();
  // Set on every Create, so a reused copy does not keep the spacing of its last unit.
  if (Object* front = o.Find(AssetCatalogue::SANDBAG1)) front->SetLocalPosition({0, 0, d});
  if (Object* back = o.Find(AssetCatalogue::SANDBAG2)) back->SetLocalPosition({0, 0, -d});
  o.SetPositionAndRotation(unit.Position(), unit.Rotation());
  return effect;
}

void SandbagEffectController::OnLateFrame() {
  if (Object* unit = Follow()) Owner().SetPositionAndRotation(unit->Position(), unit->Rotation());
}

QuickReloadEffectController* QuickReloadEffectController::Create(int32_t unitId, Object& unit) {
  auto* effect = Pooled<QuickReloadEffectController>(Str::QuickReloadEffect);
  if (!effect) return nullptr;
  effect->Start(unitId, unit, SkillSeconds(zorvo::SID::QUICKRELOAD));
  const Vec3 p = unit.Position();
  effect->Owner().SetPositionAndRotation({p.x, HEIGHT, p.z}, Quat::Identity());
  return effect;
}

void QuickReloadEffectController::OnLateFrame() {
  if (Object* unit = Follow()) {
    const Vec3 p = unit->Position();
    Owner().SetPositionAndRotation({p.x, HEIGHT, p.z}, Quat::Identity());
  }
}
