/*
 * Turns stat rows and their lists into bytes and back. Each row type writes its fields in a fixed
 * order and reads them in that same order, with no tags in the stream, so both functions of a pair
 * must change together. The list types hand their vector to PackList and AppendList, which call
 * the row's own Pack or Unpack per item. Reading adds to what the target already holds, so a
 * caller who wants a replacement must start from an empty record.
 */
#include "data/stat_records.h"

#include <iterator>
#include <utility>

namespace zorvo {
namespace {

// Decodes the list first so that a truncated body leaves the target list as it was.
template <class T>
void AppendList(ByteReader& reader, std::vector<T>& target, size_t minItemBytes) {
  std::vector<T> items;
  // minItemBytes is the smallest size one item can have: the whole row for the fixed-size types,
  // only the uid and count for TankSkill.
  reader.ReadList<int32_t>(items, minItemBytes, [](ByteReader& r) {
    T item;
    item.Unpack(r);
    return item;
  });
  // Moving matters for TankSkill, whose sids vector is handed over instead of copied. An empty
  // list leaves the target unchanged.
  target.insert(target.end(), std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
}

template <class T>
void PackList(ByteWriter& writer, const std::vector<T>& items) {
  // int32_t is the type of the count and has to match the one in AppendList, or everything after
  // the count would be misread.
  writer.WriteList<int32_t>(items, [](ByteWriter& w, const T& item) { item.Pack(w); });
}

}  // namespace

// Long runs of neighbouring int32_t parameters mean that two swapped arguments still compile, so
// check the order at each call.
Stat::Stat(UID uid_, UNIT_TYPE unitType_, NATION nation_, int32_t hp_, int32_t frontArmor_,
           int32_t flankArmor_, int32_t rearArmor_, int32_t speed_, int32_t rotateSpeed_,
           int32_t turretType_, ATTACK_TYPE attackType_, int32_t fireAngle_, int32_t minRange_,
           int32_t range_, int32_t cooldown_, int32_t damage_, int32_t penetrate_,
           int32_t radius_, PROJECTILE_TYPE projectile_, int32_t price_, int32_t unitCount_,
           int32_t tier_, bool reverse_, bool isPhysics_, bool isObstacle_,
           int32_t overrideLayerMask_)
    : uid(uid_), unitType(unitType_), nation(nation_), hp(hp_), frontArmor(frontArmor_),
      flankArmor(flankArmor_), rearArmor(rearArmor_), speed(speed_), rotateSpeed(rotateSpeed_),
      turretType(turretType_), attackType(attackType_), fireAngle(fireAngle_),
      minRange(minRange_), range(range_), cooldown(cooldown_), damage(damage_),
      penetrate(penetrate_), radius(radius_), projectile(projectile_), price(price_),
      unitCount(unitCount_), tier(tier_), reverse(reverse_), isPhysics(isPhysics_),
      isObstacle(isObstacle_), overrideLayerMask(overrideLayerMask_) {}

// With the sizes in PACKED_SIZE, uid starts at byte 0, hp at 4, attackType at 32, fireAngle at 33,
// projectile at 61, price at 62, reverse at 74 and overrideLayerMask at 77, which ends the row at
// 81 bytes.
void Stat::Pack(ByteWriter& w) const {
  // The cast keeps the low 16 bits, so a uid has to lie in 0 to 65535 to come back unchanged.
  w.WriteUInt16(static_cast<uint16_t>(uid));
  w.WriteByte(static_cast<uint8_t>(unitType));
  w.WriteByte(static_cast<uint8_t>(nation));
  for (int32_t v : {hp, frontArmor, flankArmor, rearArmor, speed, rotateSpeed, turretType})
    w.WriteInt32(v);
  w.WriteByte(static_cast<uint8_t>(attackType));
  for (int32_t v : {fireAngle, minRange, range, cooldown, damage, penetrate, radius})
    w.WriteInt32(v);
  w.WriteByte(static_cast<uint8_t>(projectile));
  for (int32_t v : {price, unitCount, tier}) w.WriteInt32(v);
  w.WriteBool(reverse);
  w.WriteBool(isPhysics);
  w.WriteBool(isObstacle);
  w.WriteInt32(overrideLayerMask);
}

// Fields are overwritten one by one, so a read that throws midway leaves this row partly new.
// AppendList keeps such a row out of its target by decoding into a temporary.
void Stat::Unpack(ByteReader& r) {
  uid = static_cast<UID>(r.ReadUInt16());
  unitType = static_cast<UNIT_TYPE>(r.ReadByte());
  nation = static_cast<NATION>(r.ReadByte());
  // The loop goes over member addresses so that it can assign to them; their order must be that of
  // the matching loop in Pack.
  for (int32_t* v : {&hp, &frontArmor, &flankArmor, &rearArmor, &speed, &rotateSpeed,
                     &turretType})
    *v = r.ReadInt32();
  attackType = static_cast<ATTACK_TYPE>(r.ReadByte());
  for (int32_t* v : {&fireAngle, &minRange, &range, &cooldown, &damage, &penetrate, &radius})
    *v = r.ReadInt32();
  projectile = static_cast<PROJECTILE_TYPE>(r.ReadByte());
  for (int32_t* v : {&price, &unitCount, &tier}) *v = r.ReadInt32();
  reverse = r.ReadBool();
  isPhysics = r.ReadBool();
  isObstacle = r.ReadBool();
  overrideLayerMask = r.ReadInt32();
}

SkillStat::SkillStat(SID sid_, SKILL_TYPE skillType_, int32_t fireAngle_, int32_t minRange_,
                     int32_t range_, int32_t cooldown_, int32_t damage_, int32_t penetrate_,
                     int32_t radius_, int32_t duration_)
    : sid(sid_), skillType(skillType_), fireAngle(fireAngle_), minRange(minRange_),
      range(range_), cooldown(cooldown_), damage(damage_), penetrate(penetrate_),
      radius(radius_), duration(duration_) {}

// A sid takes one byte here, unlike the two-byte uid of the other rows.
void SkillStat::Pack(ByteWriter& w) const {
  w.WriteByte(static_cast<uint8_t>(sid));
  w.WriteByte(static_cast<uint8_t>(skillType));
  for (int32_t v : {fireAngle, minRange, range, cooldown, damage, penetrate, radius, duration})
    w.WriteInt32(v);
}

void SkillStat::Unpack(ByteReader& r) {
  sid = static_cast<SID>(r.ReadByte());
  skillType = static_cast<SKILL_TYPE>(r.ReadByte());
  for (int32_t* v :
       {&fireAngle, &minRange, &range, &cooldown, &damage, &penetrate, &radius, &duration})
    *v = r.ReadInt32();
}

TankSkill::TankSkill(UID uid_, std::vector<SID> sids_) : uid(uid_), sids(std::move(sids_)) {}

void TankSkill::Pack(ByteWriter& w) const {
  w.WriteUInt16(static_cast<uint16_t>(uid));
  // The row length depends on the list: three skills give 2 + 4 + 3 = 9 bytes.
  w.WriteList<int32_t>(sids, [](ByteWriter& bw, SID sid) {
    bw.WriteByte(static_cast<uint8_t>(sid));
  });
}

void TankSkill::Unpack(ByteReader& r) {
  uid = static_cast<UID>(r.ReadUInt16());
  // The 1 is the packed size of one SID. The uid above is replaced while sids grows, so reusing a
  // filled object would mix old skills with a new uid; AppendList starts each item empty.
  r.ReadList<int32_t>(sids, 1, [](ByteReader& br) { return static_cast<SID>(br.ReadByte()); });
}

void Stats::Pack(ByteWriter& w) const { PackList(w, stats); }
void Stats::Unpack(ByteReader& r) { AppendList(r, stats, Stat::PACKED_SIZE); }

void SkillStats::Pack(ByteWriter& w) const { PackList(w, skillStats); }
void SkillStats::Unpack(ByteReader& r) { AppendList(r, skillStats, SkillStat::PACKED_SIZE); }

void TankSkills::Pack(ByteWriter& w) const { PackList(w, tankSkills); }
void TankSkills::Unpack(ByteReader& r) {
  // Rows differ in length, so the bound is that of a row without skills, 6 bytes; a larger one
  // would be wrong for such a unit.
  AppendList(r, tankSkills, TankSkill::MIN_PACKED_SIZE);
}

}  // namespace zorvo
