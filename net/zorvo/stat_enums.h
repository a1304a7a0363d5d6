#pragma once
// Enumerations carried by the unit stat records. Tables, resources and map files name their
// members by these names, so each enum has a name lookup in both directions.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zorvo {

enum class UID : uint16_t {
  NONE = 0,
  U_M1 = 1, U_THOMPSON = 2, U_BAR = 3, U_BAZOOKA = 4,
  U_Greyhound = 10, U_Stuart = 11, U_Chaffee = 12, U_Lee = 13, U_Sherman = 14,
  U_Wolverine = 15, U_Firefly = 16, U_Pershing = 17, U_Priest = 18, U_GMC = 19, U_Calliope = 20,
  G_RIFLE = 21, G_MP40 = 22, G_STG44 = 23, G_PANZERSHRECK = 24,
  G_Puma = 30, G_Panzer3 = 31, G_Panzer4 = 32, G_Marder = 33, G_StugIII = 34,
  G_Jagdpanzer = 35, G_Brummbar = 36, G_Panther = 37, G_Tiger = 38, G_Ferdinand = 39,
  G_Sturmtiger = 40, G_Wespe = 41, G_Hummel = 42, G_Panzerwerfer = 43,
  MGBunker = 151, MGBunker2 = 152, CannonBunker = 153, RepairTent = 154,
  Barricade01 = 200, Barricade02 = 201,
  Building01 = 202, Building02 = 203, Building03 = 204, Building04 = 205,
  Tree01 = 206, Tree02 = 207, Tree03 = 208, Tree04 = 209, Tree05 = 210,
  Rock01 = 211, Rock02 = 212, Rock03 = 213, Rock04 = 214,
  Wire = 215,
  UrbanBuilding01 = 216, UrbanBuilding02 = 217, UrbanBuilding03 = 218, UrbanBuilding04 = 219,
  UrbanBuilding05 = 220, UrbanBuilding06 = 221, UrbanBuilding07 = 222, UrbanBuilding08 = 223,
  Grass = 224,
  BunkerPoint = 65530, DownBunkerPoint = 65531, UpBunkerPoint = 65532,
  SpawnPoint = 65533, DownSpawnPoint = 65534, UpSpawnPoint = 65535,
};

enum class UNIT_TYPE : uint8_t { H = 0, M = 1, B = 2, E = 3 };

enum class NATION : uint8_t { N = 0, U = 1, G = 2, S = 3, J = 4, B = 5 };

enum class PROJECTILE_TYPE : uint8_t {
  NONE = 0, GunProjectile = 1, RocketProjectile = 2, CannonProjectile = 3, CannonBallistic = 4,
};

enum class SKILL_TYPE : uint8_t { NONE = 0, MAIN = 1, TURRET = 2, HULL = 3, BOMB = 4 };

enum class SID : uint8_t {
  NONE = 0, AP = 1, HE = 2, BBUSTER = 3, BOMB1 = 4, BOMB2 = 5, BOMB3 = 6, COAXIALMG = 7,
  HULLMG = 8, SECONDCANNON = 9, REPAIR = 10, SANDBAG = 11, FASTMOVE = 12, QUICKRELOAD = 13,
  RECON = 14, TULIPROCKET = 15, SMOKE = 16, MINE = 17, SUPPLY = 18, LONGRANGE = 19,
  ROCKETBARRAGE = 20, MAX = 21,
};

enum class ATTACK_TYPE : uint8_t {
  NONE = 0,
  TURRET_AUTO = 1, TURRET_SEMI = 2, TURRET_SHOTGUN = 3, TURRET_CANNON = 4, TURRET_ROCKET = 5,
  TURRET_BALLISTIC = 6,
  HULL_AUTO = 7, HULL_SEMI = 8, HULL_SHOTGUN = 9, HULL_CANNON = 10, HULL_ROCKET = 11,
  HULL_BALLISTIC = 12,
  SKILL_TURRET_AUTO = 21, SKILL_TURRET_SEMI = 22, SKILL_TURRET_SHOTGUN = 23,
  SKILL_TURRET_CANNON = 24, SKILL_TURRET_ROCKET = 25, SKILL_TURRET_BALLISTIC = 26,
  SKILL_HULL_AUTO = 27, SKILL_HULL_SEMI = 28, SKILL_HULL_SHOTGUN = 29, SKILL_HULL_CANNON = 30,
  SKILL_HULL_ROCKET = 31, SKILL_HULL_BALLISTIC = 32,
  SKILL_BOMB1 = 33, SKILL_BOMB2 = 34, SKILL_BOMB3 = 35, SKILL_SANDBAG = 36,
  SKILL_QUICKRELOAD = 37, SKILL_RECON = 38, SKILL_FASTMOVE = 39, SKILL_SMOKE = 40,
  SKILL_MINE = 41,
};

// The enumerator's name, or "" for a value the enumeration lacks.
std::string_view Name(UID value);
std::string_view Name(UNIT_TYPE value);
std::string_view Name(NATION value);
std::string_view Name(PROJECTILE_TYPE value);
std::string_view Name(SKILL_TYPE value);
std::string_view Name(SID value);
std::string_view Name(ATTACK_TYPE value);

// Reads a member by its exact name (case matters) or by its decimal number; a number that
// names no member, or any other text, gives nothing.
template <class E>
std::optional<E> ParseEnum(std::string_view text);

template <> std::optional<UID> ParseEnum<UID>(std::string_view text);
template <> std::optional<UNIT_TYPE> ParseEnum<UNIT_TYPE>(std::string_view text);
template <> std::optional<NATION> ParseEnum<NATION>(std::string_view text);
template <> std::optional<PROJECTILE_TYPE> ParseEnum<PROJECTILE_TYPE>(std::string_view text);
template <> std::optional<SKILL_TYPE> ParseEnum<SKILL_TYPE>(std::string_view text);
template <> std::optional<SID> ParseEnum<SID>(std::string_view text);
template <> std::optional<ATTACK_TYPE> ParseEnum<ATTACK_TYPE>(std::string_view text);

// Every member of UID in increasing order (the spawner walks them to bucket unit kinds).
std::span<const UID> AllUids();

}  // namespace zorvo
