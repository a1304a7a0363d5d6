// Checks the built-in stat tables and battle maps that ship with the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "core/a_star.h"
#include "core/physics.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "core/unit.h"
#include "net/io_common.h"
#include "sim/data/game_impl.h"
#include "sim/data/map_loader.h"
#include "sim/data/resource_path.h"
#include "sim/data/stat_table.h"
#include "sim/data/uid_extensions.h"

namespace {

using zorvo::NATION;
using zorvo::SID;
using zorvo::UID;
using zorvo::UNIT_TYPE;

uint16_t U(UID uid) { return static_cast<uint16_t>(uid); }

// Kinds without a computer unit class: they must never be drawn by tier.
const std::set<UID> kClassless = {UID::U_Calliope, UID::G_Brummbar, UID::G_Sturmtiger,
                                  UID::G_Panzerwerfer};

// Either template check is enough; kinds that pass neither are left out of the skill test.
bool IsPlayerKind(UID uid) {
  return UIDExtensions::CheckTemplate(U(uid)) || UIDExtensions::CheckSoldierTemplate(U(uid));
}

TEST(ShippedStatTest, TablesLoadAndCrossCheck) {
  EXPECT_NO_THROW(GameImpl::LoadTables());
}

TEST(ShippedStatTest, EveryBattlefieldKindHasARowThatFitsTheRules) {
  for (UID uid : zorvo::AllUids()) {
    if (uid == UID::NONE) continue;
    SCOPED_TRACE(std::string(zorvo::Name(uid)));
    const zorvo::Stat* row = GameImpl::GetStat(uid);
    ASSERT_NE(row, nullptr);
    uint16_t id = U(uid);
    if (UIDExtensions::CheckSoldierTemplate(id)) {
      EXPECT_EQ(row->unitType, UNIT_TYPE::H);
      EXPECT_EQ(row->tier, GameImpl::TIER_SOLDIER);
    } else if (id >= 10 && id <= 43) {
      EXPECT_EQ(row->unitType, UNIT_TYPE::M);
      // These kinds share the id range 10 to 43 with the tanks but need a tier that IsUnit
      // rejects, so a draw by tier cannot pick them.
      if (kClassless.count(uid) != 0) {
        EXPECT_FALSE(GameImpl::IsUnit(row->tier));
      } else {
        EXPECT_TRUE(GameImpl::IsTank(row->tier));
      }
    } else if (UIDExtensions::CheckBunkerTemplate(id)) {
      EXPECT_EQ(row->nation, NATION::N);
      EXPECT_EQ(row->tier, GameImpl::TIER_BUNKER);
      EXPECT_EQ(row->speed, 0);
    } else {
      EXPECT_FALSE(GameImpl::IsUnit(row->tier));  // obstacles and markers are never spawned
      EXPECT_EQ(row->nation, NATION::N);
    }
    // Below 150 the nation in the row has to agree with what GetNation answers for the uid.
    if (id < 150) {
      EXPECT_EQ(row->nation, GameImpl::GetNation(uid));
    }
    bool unit = id < 200;
    EXPECT_EQ(row->isObstacle, UIDExtensions::CheckObstacles(id));
    // Grass is the one obstacle kind without the physics flag; it must carry the conceal layer
    // instead, as the next check demands.
    EXPECT_EQ(row->isPhysics, unit || (UIDExtensions::CheckObstacles(id) && uid != UID::Grass));
    EXPECT_EQ(row->overrideLayerMask, uid == UID::Grass ? IoCommon::CONCEAL_MASK : 0);
    // RepairTent is left out because these weapon rules do not apply to it as a whole; its damage,
    // range and cooldown have a test of their own.
    if (unit && uid != UID::RepairTent) {
      EXPECT_GT(row->hp, 0);
      EXPECT_GT(row->range, 0);
      EXPECT_GT(row->cooldown, 0);
      EXPECT_GT(row->damage, 0);
      EXPECT_TRUE(row->attackType >= zorvo::ATTACK_TYPE::TURRET_AUTO &&
                  row->attackType <= zorvo::ATTACK_TYPE::HULL_BALLISTIC);
      // Comparing two booleans checks both directions: attack types up to 6 need a nonzero turret
      // type, and higher ones need turret type 0.
      EXPECT_EQ(row->turretType != 0, static_cast<int>(row->attackType) <= 6);
    }
  }
}

TEST(ShippedStatTest, RepairTentHealsOwnVehiclesAround) {
  const zorvo::Stat* tent = GameImpl::GetStat(UID::RepairTent);
  ASSERT_NE(tent, nullptr);
  EXPECT_GT(tent->damage, 0);
  EXPECT_GT(tent->range, 0);
  EXPECT_GT(tent->cooldown, 0);
}

// Every tier the stage generator asks for has kinds of both nations.
TEST(ShippedStatTest, SpawnTiersHaveKindsForBothNations) {
  // Six tiers and two nations make twelve combinations, and a single matching row is enough for
  // each.
  for (int32_t tier = 0; tier <= 5; ++tier) {
    for (NATION nation : {NATION::U, NATION::G}) {
      bool found = false;
      for (const auto& [uid, row] : GameImpl::StatTable().Rows())
        found = found || (row.tier == tier && row.nation == nation);
      EXPECT_TRUE(found) << "tier " << tier << " nation " << int(nation);
    }
  }
}

// Broad balance: within a nation, higher tiers carry more armour and hit harder but are
// slower; artillery outranges direct fire; infantry is the cheapest.
TEST(ShippedStatTest, BalanceFollowsTheRolesOfTheKinds) {
  for (NATION nation : {NATION::U, NATION::G}) {
    SCOPED_TRACE(int(nation));
    // The maximums start at 0 and the minimums at 1 << 30, which is 1073741824, so that ordinary
    // prices and ranges replace them.
    int32_t maxDirectRange = 0, minArtilleryRange = 1 << 30, maxInfantryPrice = 0,
            minVehiclePrice = 1 << 30;
    for (const auto& [uid, row] : GameImpl::StatTable().Rows()) {
      // The classless kinds would otherwise shift the price and range extremes, so they are
      // dropped together with the rows of other nations.
      if (row.nation != nation || kClassless.count(uid) != 0) continue;
      // Tier 0 is the infantry. Only its price counts, and the continue keeps its ranges out of
      // maxDirectRange.
      if (row.tier == 0) {
        maxInfantryPrice = std::max(maxInfantryPrice, row.price);
        continue;
      }
      minVehiclePrice = std::min(minVehiclePrice, row.price);
      if (row.attackType == zorvo::ATTACK_TYPE::HULL_BALLISTIC) {
        minArtilleryRange = std::min(minArtilleryRange, row.range);
      } else {
        maxDirectRange = std::max(maxDirectRange, row.range);
      }
      for (const auto& [uid2, other] : GameImpl::StatTable().Rows()) {
        // Only the two ends are compared: each tier 1 row against each tier 5 row of the same
        // nation. The tiers between them may vary freely without failing here.
        if (other.nation != nation || other.tier != 5 || row.tier != 1) continue;
        EXPECT_GT(row.speed, other.speed) << zorvo::Name(uid) << " vs " << zorvo::Name(uid2);
        EXPECT_LT(row.frontArmor, other.frontArmor);
        EXPECT_LT(row.hp, other.hp);
        EXPECT_LT(row.penetrate, other.frontArmor);  // light guns bounce off heavy fronts
      }
    }
    // Comparing the extremes covers all pairs at once: if the shortest artillery range beats the
    // longest direct range, every artillery kind outranges every direct-fire kind.
    EXPECT_GT(minArtilleryRange, maxDirectRange);
    EXPECT_LT(maxInfantryPrice, minVehiclePrice);
  }
}

TEST(ShippedStatTest, EverySkillHasARowThatCharges) {
  // The loop counts through the numbers from AP to ROCKETBARRAGE, so a gap in the enum between
  // them would fail as a skill without a row.
  for (int32_t sid = static_cast<int32_t>(SID::AP); sid <= static_cast<int32_t>(SID::ROCKETBARRAGE);
       ++sid) {
    const zorvo::SkillStat* row = GameImpl::GetSkillStat(sid);
    ASSERT_NE(row, nullptr) << sid;
    EXPECT_GT(row->cooldown, 0) << sid;  // the charge gauge divides by it
    EXPECT_GE(row->duration, 0) << sid;
  }
  // Special shots scale the unit's own weapon.
  EXPECT_LT(GameImpl::GetSkillStat(SID::AP)->penetrate, 0);
  EXPECT_LT(GameImpl::GetSkillStat(SID::HE)->damage, 0);
  EXPECT_LT(GameImpl::GetSkillStat(SID::LONGRANGE)->range, 0);
}

TEST(ShippedStatTest, EveryPlayerKindMayEquipAtLeastTwoWorkingSkills) {
  for (UID uid : zorvo::AllUids()) {
    if (!IsPlayerKind(uid)) continue;
    SCOPED_TRACE(std::string(zorvo::Name(uid)));
    const zorvo::TankSkill* row = GameImpl::GetTankSkill(uid);
    ASSERT_NE(row, nullptr);
    EXPECT_GE(row->sids.size(), 2u);
    // A set drops repeats, so equal sizes prove that no skill is listed twice. AP, SMOKE, SMOKE
    // would give 2 against 3.
    std::set<SID> distinct(row->sids.begin(), row->sids.end());
    EXPECT_EQ(distinct.size(), row->sids.size());
    for (SID sid : row->sids) {
      EXPECT_NE(GameImpl::GetSkillStat(sid), nullptr);
      // These two have no effect in a battle: offering them would waste a slot.
      EXPECT_NE(sid, SID::COAXIALMG);
      EXPECT_NE(sid, SID::ROCKETBARRAGE);
    }
  }
}

// ---- battle maps ----

class ShippedMapTest : public testing::TestWithParam<int32_t> {
 protected:
  // The order matters: the grid takes its size from the header, the physics takes the grid, and
  // the obstacles take both. A fatal assertion here makes the framework skip the test body, so the
  // tests can use header_ and info_ without checking them again.
  void SetUp() override {
    Resources::SetRoot({});  // the shipped files, wherever an earlier test in this process pointed
    header_ = GameImpl::LoadHeader(GetParam());
    ASSERT_TRUE(header_.has_value());
    info_ = GameImpl::LoadMap(GetParam());
    ASSERT_NE(info_, nullptr);
    // The map is centred on the origin. A width of 5000 runs from -2500 to 2500, and tiles of 100
    // give 50 columns.
    map_.Create(-header_->mapWidth / 2, -header_->mapHeight / 2, header_->mapWidth / 2,
                header_->mapHeight / 2, 100);
    physics_.Init(map_);
    // Obstacles enter the grid as the game makes them: body flags and layer from the stat row.
    int32_t id = 512;
    for (const MapUnitInfo& u : info_->unitInfos) {
      const zorvo::Stat* row = GameImpl::GetStat(u.uid);
      ASSERT_NE(row, nullptr) << u.uid;
      auto body = std::make_unique<t2::Unit>();
      body->Initialize(id++, 0, u.pos, 0, 100, 100, row->isPhysics, row->isObstacle, physics_,
                       map_);
      // A mask of 0 in the row means no override, so the layer that Initialize left stays in
      // place.
      if (row->overrideLayerMask != 0) body->_layerMask = row->overrideLayerMask;
      bodies_.push_back(std::move(body));
    }
  }

  // The answer is for the whole tile that contains p, not for the exact point, and it counts only
  // layers in ALL_OBSTACLE_MASK.
  bool FreeAt(const t2::Vector& p) {
    int32_t x = 0, y = 0;
    map_.GetTileIdx(p, x, y);
    return map_.IsEmpty(x, y, IoCommon::ALL_OBSTACLE_MASK);
  }

  // The lower edges belong to the map and the upper ones do not: at a width of 5000, x = -2500 is
  // inside and x = 2500 is outside.
  bool InBounds(const t2::Vector& p) const {
    return p._x >= map_.MinX() && p._x < map_.MaxX() && p._y >= map_.MinY() && p._y < map_.MaxY();
  }

  std::optional<MapHeader> header_;
  std::unique_ptr<MapInfo> info_;
  t2::TileMap map_;
  t2::Physics physics_;
  // Members are destroyed in reverse order of declaration, so with this one last the bodies go
  // before the physics and the grid they were initialised with. Keep it below both.
  std::vector<std::unique_ptr<t2::Unit>> bodies_;
};

TEST_P(ShippedMapTest, HeaderAndContentsFitTheGame) {
  EXPECT_EQ(header_->mapWidth, 5000);
  EXPECT_EQ(header_->mapHeight, 5000);
  EXPECT_EQ(map_.TileX(), 50);
  EXPECT_GT(info_->unitInfos.size(), 50u);
  std::set<std::pair<int32_t, int32_t>> occupied;
  bool grass = false;
  for (const MapUnitInfo& u : info_->unitInfos) {
    EXPECT_TRUE(UIDExtensions::CheckObstacles(u.uid)) << u.uid;
    EXPECT_TRUE(InBounds(u.pos)) << u.pos.ToString();
    int32_t x = 0, y = 0;
    map_.GetTileIdx(u.pos, x, y);
    // The second member of the insert result is false when the tile is already taken, so two
    // obstacles at different positions within one tile fail as well.
    EXPECT_TRUE(occupied.insert({x, y}).second) << "two obstacles in tile " << x << "," << y;
    grass = grass || u.uid == U(UID::Grass);
  }
  EXPECT_TRUE(grass);
  EXPECT_FALSE(info_->tileInfos.empty());
  for (const MapTileInfo& t : info_->tileInfos) {
    EXPECT_TRUE(map_.IsValidIdx(t.x, t.y)) << t.x << "," << t.y;
    // The parser accepts 0 here, as a line that reopens a tile, but a shipped map may not contain
    // one.
    EXPECT_TRUE(t.closed > 0 && t.closed <= 15) << t.closed;
  }
}

// More spawn points than the computer slots a side can hold, at least six bunker points a
// side, and every marker on a free tile inside the map.
TEST_P(ShippedMapTest, MarkersAreInBoundsOnFreeTiles) {
  EXPECT_GT(info_->downSpawnInfos.size(), 50u);
  EXPECT_GT(info_->upSpawnInfos.size(), 50u);
  EXPECT_GE(info_->downBunkerInfos.size(), 6u);
  EXPECT_GE(info_->upBunkerInfos.size(), 6u);
  // One set serves all four lists, so a spawn point and a bunker point on the same tile clash too,
  // even across sides.
  std::set<std::pair<int32_t, int32_t>> tiles;
  for (const auto* list : {&info_->downSpawnInfos, &info_->upSpawnInfos, &info_->downBunkerInfos,
                           &info_->upBunkerInfos}) {
    for (const t2::Vector& p : *list) {
      EXPECT_TRUE(InBounds(p)) << p.ToString();
      EXPECT_TRUE(FreeAt(p)) << p.ToString();
      int32_t x = 0, y = 0;
      map_.GetTileIdx(p, x, y);
      EXPECT_TRUE(tiles.insert({x, y}).second) << "two markers on " << p.ToString();
    }
  }
  // DOWN spawns in the lower half, UP spawns in the upper half.
  for (const t2::Vector& p : info_->downSpawnInfos) EXPECT_LT(p._y, 0);
  // Both comparisons are strict, so a point at y = 0 would fit neither side.
  for (const t2::Vector& p : info_->upSpawnInfos) EXPECT_GT(p._y, 0);
}

TEST_P(ShippedMapTest, EverySpawnPointReachesTheOtherSidesSpawnPoints) {
  t2::AStar astar;
  astar.Init(map_);
  int failures = 0;
  // Every pair is searched. With more than 50 points a side, that is at least 51 * 51 = 2601
  // searches for each map.
  for (const t2::Vector& from : info_->downSpawnInfos) {
    for (const t2::Vector& to : info_->upSpawnInfos) {
      auto path = astar.FindPath(*map_.GetTile(from), *map_.GetTile(to), 1,
                                 IoCommon::ALL_OBSTACLE_MASK, map_);
      // The count rises only when there is no path, and only the first five failures print a
      // message. With 200 blocked pairs the log shows five of them and the final check reports
      // 200.
      if (path == nullptr && ++failures <= 5)
        ADD_FAILURE() << from.ToString() << " cannot reach " << to.ToString();
    }
  }
  EXPECT_EQ(failures, 0);
}

// The three parameterised tests run once for each number, nine runs in all. A further map is
// covered only after its number is added here.
INSTANTIATE_TEST_SUITE_P(Maps, ShippedMapTest, testing::Values(1, 2, 3));

}  // namespace
