/*
 * Heals vehicles in a circle at intervals. Update replaces the usual fight-or-travel tick
 * entirely, so neither targets nor paths are handled here.
 */
#include "sim/units/npc_repair_tent_unit.h"

#include "core/physics.h"
#include "net/zorvo/stat_enums.h"

namespace {
constexpr uint8_t kVehicle = static_cast<uint8_t>(zorvo::UNIT_TYPE::M);
}

bool NpcRepairTentUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name,
                             uint8_t side, uint16_t uid, uint8_t level, const std::string* userId,
                             const std::vector<int32_t>* userData, UnitGame& game, t2::Physics& physics,
                             t2::TileMap& tileMap) {
  if (!NpcUnit::Init(id, x, y, rotation, name, side, uid, level, userId, userData, game, physics, tileMap)) {
    return false;
  }
  _moving = false;
  // Zero makes the first pulse due at once, even if the pooled object had a later time left over.
  _nextHealTime = 0;
  return true;
}

void NpcRepairTentUnit::Update() {
  if (Dead()) return;
  int64_t now = _game->Timestamp();
  if (now < _nextHealTime) return;
  _physics->OverlapCircle(_pos, _stat->range(), _layerMask, _around);
  for (t2::Unit* body : _around) {
    auto* unit = dynamic_cast<BaseUnit*>(body);
    // The damage stat serves as the amount healed.
    if (unit != nullptr && unit != this && unit->UnitType() == kVehicle) unit->AddHp(_stat->damage());
  }
  // Counted from this tick, not from the due time: a pulse due at 1000 but run at 1030 with
  // cooldown 500 is next due at 1530.
  _nextHealTime = now + _stat->cooldown();
}

BaseUnit::GiveFn NpcRepairTentUnit::PoolGiver() const {
  return &GiveToPool<NpcRepairTentUnit>;
}
