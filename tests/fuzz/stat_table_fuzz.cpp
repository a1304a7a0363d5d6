// Arbitrary text as each of the three comma-separated stat resources: a load either succeeds
// or throws StatDataError, and every row it keeps gives level-scaled stats at any level and
// promotion without undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/data/stat_table.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Holds the three resources as the source tree ships them, so that a fuzzed table can be
// cross-checked against two real ones.
struct Shipped {
  ::Stat stats;
  SkillStat skills;
  TankSkill tanks;
  Shipped() {
    const auto root = fuzz_support::SourceResources() / "Data";
    stats.LoadCvs(fuzz_support::ReadText(root / "stat.txt"));
    skills.LoadCvs(fuzz_support::ReadText(root / "skill_stat.txt"));
    tanks.LoadCvs(fuzz_support::ReadText(root / "tank_skill.txt"));
  }
};

// The function-local static loads the files on the first call; LLVMFuzzerInitialize makes that
// call, so no fuzz input pays for the loading.
const Shipped& Tables() {
  static const Shipped shipped;
  return shipped;
}

// Every getter, so that the scaling of each one runs.
int64_t ReadAll(const ioengine::Stat& s) {
  int64_t sum = s.width() + s.height() + s.uid() + s.realm() + s.unitType() + s.hp() + s.frontArmor() +
                s.flankArmor() + s.rearArmor() + s.speed() + s.rotateSpeed() + s.turretType() +
                s.attackType() + s.fireAngle() + s.range() + s.cooldown() + s.damage() + s.penetrate() +
                s.radius() + s.delay() + s.tier() + s.reverse() + s.isPhysics() + s.isObstacle() +
                static_cast<int64_t>(s.name().size());
  // The mask is optional and counts towards the sum only when the row has one.
  if (auto mask = s.overrideLayerMask()) sum += *mask;
  return sum;
}

void Stats(std::string_view text) {
  ::Stat table;
  try {
    table.LoadCvs(text, "fuzz/stat");
  } catch (const StatDataError&) {
    // A load that throws must leave the table reporting itself as not loaded.
    if (table.Loaded()) fuzz_support::Broken();
    return;
  }
  for (const auto& [uid, row] : table.Rows()) {
    // 0 and 255 are the ends of the uint8_t level range.
    for (uint8_t level : {0, 1, 30, 40, 255}) {
      // The lists run from none to three entries and include negative values and the largest
      // int32_t.
      for (const std::vector<int32_t>& userData :
           {std::vector<int32_t>{}, std::vector<int32_t>{5, 1, 2}, std::vector<int32_t>{-1, -1, 2147483647},
            std::vector<int32_t>{255}}) {
        auto scaled = table.Get(uid, level, userData);
        // The uid comes from the table's own rows, so a failed lookup means that Rows and Get
        // disagree.
        if (!scaled) fuzz_support::Broken();
        (void)ReadAll(*scaled);
      }
    }
  }
  try {
    // Refusing the combination with StatDataError is a valid outcome; another exception type would
    // escape and end the run.
    CrossCheck(table, Tables().skills, Tables().tanks);
  } catch (const StatDataError&) {
  }
}

void Skills(std::string_view text) {
  SkillStat table;
  try {
    table.LoadCvs(text, "fuzz/skill_stat");
  } catch (const StatDataError&) {
    if (table.Loaded()) fuzz_support::Broken();
    return;
  }
  try {
    CrossCheck(Tables().stats, table, Tables().tanks);
  } catch (const StatDataError&) {
  }
}

void Tanks(std::string_view text) {
  TankSkill table;
  try {
    table.LoadCvs(text, "fuzz/tank_skill");
  } catch (const StatDataError&) {
    if (table.Loaded()) fuzz_support::Broken();
    return;
  }
  try {
    CrossCheck(Tables().stats, Tables().skills, table);
  } catch (const StatDataError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLog();
  Tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The selector below reads data[0], so at least one byte is needed.
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte picks the table and the rest is its text: 4 % 3 is 1, which goes to Skills.
  switch (data[0] % 3) {
    case 0: Stats(text); break;
    case 1: Skills(text); break;
    default: Tanks(text); break;
  }
  return 0;
}
