/*
 * Translates enumeration values to their identifiers and back through one constant table per
 * enumeration. The Name overloads search a table by value, while the ParseEnum specializations
 * search by identifier and then by decimal number. Both directions use the same table, so an
 * enumerator left out of it has no name and can't be parsed in either form. AllUids lists the
 * values of the UID table in table order.
 */
#include "net/zorvo/stat_enums.h"

#include <array>
#include <charconv>

namespace zorvo {
namespace {

// The name views a string literal, so what Name returns stays valid for the whole run and needs no
// copy.
template <class E>
struct Entry {
  E value;
  std::string_view name;
};

// Builds the value and its text from one identifier, so the two can't drift apart: Z_E(SID, AP)
// gives SID::AP and "AP". Renaming an enumerator therefore changes the text that is written and
// accepted.
#define Z_E(T, n) Entry<T>{T::n, #n}

// The order matters twice: AllUids returns it as it stands, and searches stop at the first match,
// so of two entries with equal numbers the earlier one gives the name. The array's size is deduced
// from the list.
constexpr std::array kUids{
    Z_E(UID, NONE), Z_E(UID, U_M1), Z_E(UID, U_THOMPSON), Z_E(UID, U_BAR), Z_E(UID, U_BAZOOKA),
    Z_E(UID, U_Greyhound), Z_E(UID, U_Stuart), Z_E(UID, U_Chaffee), Z_E(UID, U_Lee),
    Z_E(UID, U_Sherman), Z_E(UID, U_Wolverine), Z_E(UID, U_Firefly), Z_E(UID, U_Pershing),
    Z_E(UID, U_Priest), Z_E(UID, U_GMC), Z_E(UID, U_Calliope),
    Z_E(UID, G_RIFLE), Z_E(UID, G_MP40), Z_E(UID, G_STG44), Z_E(UID, G_PANZERSHRECK),
    Z_E(UID, G_Puma), Z_E(UID, G_Panzer3), Z_E(UID, G_Panzer4), Z_E(UID, G_Marder),
    Z_E(UID, G_StugIII), Z_E(UID, G_Jagdpanzer), Z_E(UID, G_Brummbar), Z_E(UID, G_Panther),
    Z_E(UID, G_Tiger), Z_E(UID, G_Ferdinand), Z_E(UID, G_Sturmtiger), Z_E(UID, G_Wespe),
    Z_E(UID, G_Hummel), Z_E(UID, G_Panzerwerfer),
    Z_E(UID, MGBunker), Z_E(UID, MGBunker2), Z_E(UID, CannonBunker), Z_E(UID, RepairTent),
    Z_E(UID, Barricade01), Z_E(UID, Barricade02), Z_E(UID, Building01), Z_E(UID, Building02),
    Z_E(UID, Building03), Z_E(UID, Building04), Z_E(UID, Tree01), Z_E(UID, Tree02),
    Z_E(UID, Tree03), Z_E(UID, Tree04), Z_E(UID, Tree05), Z_E(UID, Rock01), Z_E(UID, Rock02),
    Z_E(UID, Rock03), Z_E(UID, Rock04), Z_E(UID, Wire), Z_E(UID, UrbanBuilding01),
    Z_E(UID, UrbanBuilding02), Z_E(UID, UrbanBuilding03), Z_E(UID, UrbanBuilding04),
    Z_E(UID, UrbanBuilding05), Z_E(UID, UrbanBuilding06), Z_E(UID, UrbanBuilding07),
    Z_E(UID, UrbanBuilding08), Z_E(UID, Grass),
    Z_E(UID, BunkerPoint), Z_E(UID, DownBunkerPoint), Z_E(UID, UpBunkerPoint),
    Z_E(UID, SpawnPoint), Z_E(UID, DownSpawnPoint), Z_E(UID, UpSpawnPoint),
};

constexpr std::array kUnitTypes{Z_E(UNIT_TYPE, H), Z_E(UNIT_TYPE, M), Z_E(UNIT_TYPE, B),
                                Z_E(UNIT_TYPE, E)};

constexpr std::array kNations{Z_E(NATION, N), Z_E(NATION, U), Z_E(NATION, G),
                              Z_E(NATION, S), Z_E(NATION, J), Z_E(NATION, B)};

// Some names occur in several tables, NONE for one. Each table has its own enumeration type, so
// the type asked for decides which NONE is meant.
constexpr std::array kProjectiles{
    Z_E(PROJECTILE_TYPE, NONE), Z_E(PROJECTILE_TYPE, GunProjectile),
    Z_E(PROJECTILE_TYPE, RocketProjectile), Z_E(PROJECTILE_TYPE, CannonProjectile),
    Z_E(PROJECTILE_TYPE, CannonBallistic)};

constexpr std::array kSkillTypes{Z_E(SKILL_TYPE, NONE), Z_E(SKILL_TYPE, MAIN),
                                 Z_E(SKILL_TYPE, TURRET), Z_E(SKILL_TYPE, HULL),
                                 Z_E(SKILL_TYPE, BOMB)};

// MAX is an ordinary entry here, so it can be named and parsed like the rest.
constexpr std::array kSids{
    Z_E(SID, NONE), Z_E(SID, AP), Z_E(SID, HE), Z_E(SID, BBUSTER), Z_E(SID, BOMB1),
    Z_E(SID, BOMB2), Z_E(SID, BOMB3), Z_E(SID, COAXIALMG), Z_E(SID, HULLMG),
    Z_E(SID, SECONDCANNON), Z_E(SID, REPAIR), Z_E(SID, SANDBAG), Z_E(SID, FASTMOVE),
    Z_E(SID, QUICKRELOAD), Z_E(SID, RECON), Z_E(SID, TULIPROCKET), Z_E(SID, SMOKE),
    Z_E(SID, MINE), Z_E(SID, SUPPLY), Z_E(SID, LONGRANGE), Z_E(SID, ROCKETBARRAGE),
    Z_E(SID, MAX)};

// An enumerator added to ATTACK_TYPE must be added here as well; nothing in this table makes the
// compiler report a missing one.
constexpr std::array kAttackTypes{
    Z_E(ATTACK_TYPE, NONE), Z_E(ATTACK_TYPE, TURRET_AUTO), Z_E(ATTACK_TYPE, TURRET_SEMI),
    Z_E(ATTACK_TYPE, TURRET_SHOTGUN), Z_E(ATTACK_TYPE, TURRET_CANNON),
    Z_E(ATTACK_TYPE, TURRET_ROCKET), Z_E(ATTACK_TYPE, TURRET_BALLISTIC),
    Z_E(ATTACK_TYPE, HULL_AUTO), Z_E(ATTACK_TYPE, HULL_SEMI), Z_E(ATTACK_TYPE, HULL_SHOTGUN),
    Z_E(ATTACK_TYPE, HULL_CANNON), Z_E(ATTACK_TYPE, HULL_ROCKET),
    Z_E(ATTACK_TYPE, HULL_BALLISTIC), Z_E(ATTACK_TYPE, SKILL_TURRET_AUTO),
    Z_E(ATTACK_TYPE, SKILL_TURRET_SEMI), Z_E(ATTACK_TYPE, SKILL_TURRET_SHOTGUN),
    Z_E(ATTACK_TYPE, SKILL_TURRET_CANNON), Z_E(ATTACK_TYPE, SKILL_TURRET_ROCKET),
    Z_E(ATTACK_TYPE, SKILL_TURRET_BALLISTIC), Z_E(ATTACK_TYPE, SKILL_HULL_AUTO),
    Z_E(ATTACK_TYPE, SKILL_HULL_SEMI), Z_E(ATTACK_TYPE, SKILL_HULL_SHOTGUN),
    Z_E(ATTACK_TYPE, SKILL_HULL_CANNON), Z_E(ATTACK_TYPE, SKILL_HULL_ROCKET),
    Z_E(ATTACK_TYPE, SKILL_HULL_BALLISTIC), Z_E(ATTACK_TYPE, SKILL_BOMB1),
    Z_E(ATTACK_TYPE, SKILL_BOMB2), Z_E(ATTACK_TYPE, SKILL_BOMB3),
    Z_E(ATTACK_TYPE, SKILL_SANDBAG), Z_E(ATTACK_TYPE, SKILL_QUICKRELOAD),
    Z_E(ATTACK_TYPE, SKILL_RECON), Z_E(ATTACK_TYPE, SKILL_FASTMOVE),
    Z_E(ATTACK_TYPE, SKILL_SMOKE), Z_E(ATTACK_TYPE, SKILL_MINE)};

#undef Z_E

// Gives an empty view for a value without an entry, which callers can tell from a real name
// because no identifier is empty.
template <class E, size_t N>
std::string_view FindName(const std::array<Entry<E>, N>& table, E value) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  return {};
}

// Names are compared exactly, case included: "AP" is found in the SID table, while "ap" matches no
// name, isn't a number either, and gives nullopt.
template <class E, size_t N>
std::optional<E> FindValue(const std::array<Entry<E>, N>& table, std::string_view text) {
  for (const auto& e : table)
    if (e.name == text) return e.value;
  // No entry has an empty name, so empty text is settled before the number is tried.
  if (text.empty()) return std::nullopt;
  uint32_t number = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, number);
  // The whole text must be the number. "12x" stops early at the x, "-1" and " 7" don't start with
  // a digit, and 4294967296 exceeds uint32_t; all give nullopt. Leading zeros are accepted, so
  // "007" reads as 7.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  // The number is looked up instead of being cast to E, so a result is always a value listed in
  // the table.
  for (const auto& e : table)
    if (static_cast<uint32_t>(e.value) == number) return e.value;
  return std::nullopt;
}

}  // namespace

// The argument's type picks the overload and with it the table.
std::string_view Name(UID value) { return FindName(kUids, value); }
std::string_view Name(UNIT_TYPE value) { return FindName(kUnitTypes, value); }
std::string_view Name(NATION value) { return FindName(kNations, value); }
std::string_view Name(PROJECTILE_TYPE value) { return FindName(kProjectiles, value); }
std::string_view Name(SKILL_TYPE value) { return FindName(kSkillTypes, value); }
std::string_view Name(SID value) { return FindName(kSids, value); }
std::string_view Name(ATTACK_TYPE value) { return FindName(kAttackTypes, value); }

// The text alone can't tell which enumeration is meant, so callers name it, as in
// ParseEnum<UID>(t). Each specialization ties that type to its table.
template <> std::optional<UID> ParseEnum<UID>(std::string_view t) { return FindValue(kUids, t); }
template <> std::optional<UNIT_TYPE> ParseEnum<UNIT_TYPE>(std::string_view t) {
  return FindValue(kUnitTypes, t);
}
template <> std::optional<NATION> ParseEnum<NATION>(std::string_view t) {
  return FindValue(kNations, t);
}
template <> std::optional<PROJECTILE_TYPE> ParseEnum<PROJECTILE_TYPE>(std::string_view t) {
  return FindValue(kProjectiles, t);
}
template <> std::optional<SKILL_TYPE> ParseEnum<SKILL_TYPE>(std::string_view t) {
  return FindValue(kSkillTypes, t);
}
template <> std::optional<SID> ParseEnum<SID>(std::string_view t) { return FindValue(kSids, t); }
template <> std::optional<ATTACK_TYPE> ParseEnum<ATTACK_TYPE>(std::string_view t) {
  return FindValue(kAttackTypes, t);
}

// The span refers to a function-local static, so it stays valid after the return and repeated
// calls share one array. It is filled on the first call, which C++ makes safe even when threads
// arrive together.
std::span<const UID> AllUids() {
  static const auto values = [] {
    std::array<UID, kUids.size()> out{};
    // The table stores value and name side by side, so the values are copied into an array of
    // their own to give the span adjacent UIDs.
    for (size_t i = 0; i < kUids.size(); ++i) out[i] = kUids[i].value;
    return out;
  }();
  return values;
}

}  // namespace zorvo
