#pragma once
// Every template, picture and sound clip of the battle client and the map editor, made in code
// and registered with the engine's resources under the paths Res and the sound player load.
// Child names below are the paths the presenters, labels and effects resolve on the templates.
#include <span>
#include <string_view>

#include "net/zorvo/stat_enums.h"

class AssetCatalogue {
 public:
  // Registers everything; registering again replaces the same entries.
  static void Register();

  // Vehicles ("Prefabs/Units/"): the model rocks as a whole; the turret turns on it.
  static constexpr const char* MODEL = "Model";
  static constexpr const char* HULL = "Model/Hull";
  static constexpr const char* TURRET = "Model/Turret";
  // Main gun and machine gun of a turret vehicle; hull-gun vehicles carry them on the model.
  static constexpr const char* TURRET_FIRE_POINT1 = "Model/Turret/FirePoint1";
  static constexpr const char* TURRET_FIRE_POINT2 = "Model/Turret/FirePoint2";
  static constexpr const char* HULL_FIRE_POINT1 = "Model/FirePoint1";
  static constexpr const char* HULL_FIRE_POINT2 = "Model/FirePoint2";
  // The rocket rails of U_Firefly, each with its back-blast point.
  static constexpr const char* FIRE_POINT3 = "Model/Turret/FirePoint3";
  static constexpr const char* FIRE_POINT3_B = "Model/Turret/FirePoint3_B";
  static constexpr const char* FIRE_POINT4 = "Model/Turret/FirePoint4";
  static constexpr const char* FIRE_POINT4_B = "Model/Turret/FirePoint4_B";
  static constexpr const char* SHADOW = "Shadow";
  // Bunkers ("Prefabs/UnitBunkers/"); the tent's repair range is "Circle".
  static constexpr const char* BUNKER_FIRE_POINT = "Model/Turret/FirePoint";
  static constexpr const char* REPAIR_CIRCLE = "Circle";
  // Squads ("Prefabs/UnitSoldiers/"): every direct child is a soldier; below each one
  // "FirePoint" (and "FirePoint2" for rocket squads) and an animation player with these clips.
  static constexpr const char* SOLDIER_FIRE_POINT = "FirePoint";
  static constexpr const char* SOLDIER_FIRE_POINT2 = "FirePoint2";
  static constexpr const char* CLIP_IDLE = "Idle";
  static constexpr const char* CLIP_RUN = "Run";
  static constexpr const char* CLIP_RELOAD = "Reload";
  static constexpr const char* CLIP_THROW = "Throw";
  static constexpr const char* CLIP_SHOOT = "Shoot";
  static constexpr const char* CLIP_DEATH1 = "Death1";
  static constexpr const char* CLIP_DEATH2 = "Death2";
  static constexpr const char* CLIP_DEATH3 = "Death3";

  // Labels ("Prefabs/RtsMark/"): interface objects placed under "Canvas".
  static constexpr const char* LABEL_HP = "Hp";
  static constexpr const char* LABEL_LEVEL_BG = "LevelBg";
  static constexpr const char* LABEL_LEVEL = "LevelBg/Level";
  static constexpr const char* LABEL_NAME = "Name";
  static constexpr const char* LABEL_COOLDOWN_BG = "CooldownBg";
  static constexpr const char* LABEL_COOLDOWN = "CooldownBg/Cooldown";
  static constexpr const char* LABEL_ICON = "CooldownBg/Icon";
  static constexpr const char* LABEL_CONCEAL_BK = "ConcealBk";
  static constexpr const char* LABEL_CONCEAL_ICON = "ConcealBk/ConcealIcon";
  static constexpr const char* LABEL_ENGINE_FIRE_BK = "EngineFireBk";
  static constexpr const char* LABEL_ENGINE_FIRE_ICON = "EngineFireBk/EngineFireIcon";
  static constexpr const char* INDICATOR_ARROW = "Arrow";
  static constexpr const char* INDICATOR_NAME = "Name";

  // Guides ("Prefabs/Effects/"): the stick line, the arc's two edges with their ready and
  // not-ready lines, and the throw circle's two looks.
  static constexpr const char* GUIDE_LINE = "Line";
  static constexpr const char* ARC_LEFT = "Left";
  static constexpr const char* ARC_RIGHT = "Right";
  static constexpr const char* ARC_LEFT_ENABLE = "Left/Enable";
  static constexpr const char* ARC_LEFT_DISABLE = "Left/Disable";
  static constexpr const char* ARC_RIGHT_ENABLE = "Right/Enable";
  static constexpr const char* ARC_RIGHT_DISABLE = "Right/Disable";
  static constexpr const char* CIRCLE_ENABLED = "Enabled";
  static constexpr const char* CIRCLE_DISABLED = "Disabled";
  static constexpr const char* CRATER_SPRITE = "SpriteRenderer";
  static constexpr const char* SANDBAG1 = "sw_set_GunPosition01";
  static constexpr const char* SANDBAG2 = "sw_set_GunPosition02";

  // Projectiles ("Prefabs/Projectiles/").
  static constexpr const char* TRACER = "Tracer";
  static constexpr const char* WHITE_SMOKE = "WhiteSmoke";
  static constexpr const char* SHELL = "Shell";
  static constexpr const char* FIGHTER = "Fighter";
  static constexpr const char* FIGHTER_U = "Fighter/U";
  static constexpr const char* FIGHTER_G = "Fighter/G";
  static constexpr const char* FIGHTER_S = "Fighter/S";
  static constexpr const char* PROPELLER = "Propeller";
  static constexpr const char* BOMB = "Bomb";
  static constexpr const char* DIRTY_SMOKE = "DirtySmoke";

  struct Clip {
    const char* file;  // below "Sounds/"
    double seconds;
  };
  // The battle's sound files.
  static std::span<const Clip> Clips();
  // Squad size of an infantry kind's template.
  static int SquadSize(zorvo::UID uid);

 private:
  static void RegisterUnits();
  static void RegisterObstacles();
  static void RegisterMarkers();
  static void RegisterEffects();
  static void RegisterGuides();
  static void RegisterLabels();
  static void RegisterProjectiles();
  static void RegisterPictures();
  static void RegisterClips();
};
