/*
 * Runs the registration of every asset group and holds the tables for sound clips and flag
 * pictures. Register calls one step per group; the picture and clip steps here turn table entries
 * and skill names into resource paths. A new clip needs a row in CLIPS, and the array size must
 * grow with it.
 */
#include "client/battle/asset_catalogue.h"

#include <array>
#include <string>

#include "platform/engine/resources.h"

using t2::engine::Resources;

namespace {

constexpr std::array<AssetCatalogue::Clip, 17> CLIPS{{
    {"explosion_far_distant_01", 3.2},
    {"explosion_far_distant_03", 3.6},
    {"explosion_large_02", 2.6},
    {"explosion_large_03", 2.9},
    {"explosion_small_01", 1.2},
    {"explosion_small_02", 1.4},
    {"gun_tank_cannon_turret_shot_01", 1.9},
    {"gun_tank_cannon_turret_shot_03", 2.1},
    {"gun_semi_auto_rifle_shot_00_automatic_preview_01", 1.1},
    {"gun_submachine_auto_shot_00_automatic_preview_01", 0.9},
    {"gun_rifle_shot_01", 0.7},
    {"metal", 0.6},
    {"TankMove", 4.0},
    {"TankShoot01", 1.6},
    {"WarAmbience02", 62.0},
    {"FighterMove", 4.5},
    {"Stuka", 5.2},
}};

constexpr const char* FLAGS[] = {"GermanFlag", "SovietFlag", "USFlag"};

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const AssetCatalogue::Clip> AssetCatalogue::Clips() { return CLIPS; }

void AssetCatalogue::Register() {
  RegisterUnits();
  RegisterObstacles();
  RegisterMarkers();
  RegisterEffects();
  RegisterGuides();
  RegisterLabels();
  RegisterProjectiles();
  RegisterPictures();
  RegisterClips();
}

void AssetCatalogue::RegisterPictures() {
  // Walks the values from 0 up to but not including MAX, so each skill's name doubles as its
  // picture's file name.
  for (int sid = 0; sid < static_cast<int>(zorvo::SID::MAX); ++sid)
    Resources::RegisterSprite("Textures/Skill/" + std::string(zorvo::Name(static_cast<zorvo::SID>(sid))));
  for (const char* flag : FLAGS) Resources::RegisterSprite(std::string("Textures/Nation/") + flag);
}

void AssetCatalogue::RegisterClips() {
  for (const Clip& c : CLIPS) Resources::RegisterClip(std::string("Sounds/") + c.file, c.seconds);
}
