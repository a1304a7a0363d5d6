// Map obstacle and map-tool marker templates.
#include <string>

#include "client/battle/asset_builders.h"
#include "client/battle/asset_catalogue.h"
#include "client/battle/grass_controller.h"
#include "client/battle/res.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "sim/data/uid_extensions.h"

using namespace assets;
using t2::engine::Resources;
using zorvo::UID;

namespace {

constexpr Color WOOD{0.45f, 0.3f, 0.15f, 1};
constexpr Color LEAVES{0.16f, 0.42f, 0.14f, 1};
constexpr Color STONE{0.5f, 0.5f, 0.5f, 1};
constexpr Color BRICK{0.62f, 0.38f, 0.28f, 1};
constexpr Color PLASTER{0.78f, 0.74f, 0.64f, 1};
constexpr Color ROOF{0.35f, 0.2f, 0.16f, 1};
constexpr Color METAL{0.35f, 0.35f, 0.38f, 1};
constexpr Color GRASS{0.3f, 0.6f, 0.2f, 0.9f};

// Higher variants grow taller: variant 3 gives h = 0.9, a trunk centred at 0.45 and leaves at 1.2.
// Odd variants get a cone for leaves, even ones a sphere. The trunk's y scale is half of h, where
// a box would take the full height.
void BuildTree(Object& root, int variant) {
  const float h = 0.6f + 0.1f * variant;
  Part(root, "Trunk", CYLINDER, WOOD, {0, h / 2, 0}, {0.12f, h / 2, 0.12f});
  Part(root, "Leaves", variant % 2 ? CONE : SPHERE, LEAVES, {0, h + 0.3f, 0}, {0.8f, 0.6f, 0.8f});
}

void BuildBuilding(Object& root, int variant, bool urban) {
  // Urban heights repeat every four variants, from 1.2 to 1.8, so variant 5 is 1.4 high and, being
  // odd, brick. Other buildings keep growing, with variant 3 at 1.15, and are always plaster.
  const float h = urban ? 1.2f + 0.2f * (variant % 4) : 0.7f + 0.15f * variant;
  Part(root, "Walls", BOX, urban && variant % 2 ? BRICK : PLASTER, {0, h / 2, 0}, {0.95f, h, 0.95f});
  // The roof is 0.2 high and centred 0.1 above the walls, so a flat one rests exactly on their
  // top.
  Part(root, "Roof", urban ? BOX : CONE, ROOF, {0, h + 0.1f, 0}, {1.0f, 0.2f, 1.0f});
}

void BuildObstacle(Object& root, UID uid) {
  // The range tests and the variant numbers depend on each family having consecutive UID values. A
  // kind inserted inside a range would be built as that family and shift the variants after it. A
  // kind that matches no branch leaves the root without children.
  const auto id = static_cast<int>(uid);
  if (uid == UID::Barricade01 || uid == UID::Barricade02) {
    Part(root, "Barricade", BOX, uid == UID::Barricade01 ? WOOD : METAL, {0, 0.2f, 0}, {0.9f, 0.4f, 0.25f});
  } else if (id >= static_cast<int>(UID::Building01) && id <= static_cast<int>(UID::Building04)) {
    BuildBuilding(root, id - static_cast<int>(UID::Building01), false);
  } else if (id >= static_cast<int>(UID::Tree01) && id <= static_cast<int>(UID::Tree05)) {
    BuildTree(root, id - static_cast<int>(UID::Tree01));
  } else if (id >= static_cast<int>(UID::Rock01) && id <= static_cast<int>(UID::Rock04)) {
    // Rocks grow by 0.1 per variant: the third has s = 0.7, so it is 0.7 wide, 0.42 high and
    // centred at about 0.23.
    const float s = 0.5f + 0.1f * (id - static_cast<int>(UID::Rock01));
    Part(root, "Rock", SPHERE, STONE, {0, s / 3, 0}, {s, s * 0.6f, s});
  } else if (uid == UID::Wire) {
    Part(root, "Posts", BOX, WOOD, {0, 0.2f, 0}, {0.9f, 0.4f, 0.05f});
    Part(root, "Wire", CYLINDER, METAL, {0, 0.25f, 0}, {0.15f, 0.45f, 0.15f}).SetLocalEulerAngles({0, 0, 90});
  } else if (id >= static_cast<int>(UID::UrbanBuilding01) && id <= static_cast<int>(UID::UrbanBuilding08)) {
    BuildBuilding(root, id - static_cast<int>(UID::UrbanBuilding01), true);
  } else if (uid == UID::Grass) {
    Object& grass = Child(root, "Grass", {0, 0.02f, 0}, {1, 1, 1});
    // Only the child is turned to lay the picture flat; the root keeps its orientation and carries
    // the controller.
    grass.SetLocalEulerAngles({90, 0, 0});
    Picture(grass, "Textures/Obstacles/Grass", GRASS);
    root.Add<GrassController>();
  }
}

Color MarkerColor(UID uid) {
  switch (uid) {
    case UID::DownBunkerPoint: case UID::DownSpawnPoint: return {0, 0, 1, 0.7f};
    case UID::UpBunkerPoint: case UID::UpSpawnPoint: return {0.8627f, 0, 0, 0.7f};
    default: return {1, 1, 0, 0.7f};
  }
}

// Bunker points get a square base and other markers a round one, so the two differ by shape as
// well as by the side's colour.
void BuildMarker(Object& root, UID uid) {
  const bool bunker = uid == UID::BunkerPoint || uid == UID::DownBunkerPoint || uid == UID::UpBunkerPoint;
  Part(root, "Marker", bunker ? BOX : CYLINDER, MarkerColor(uid), {0, 0.05f, 0}, {0.8f, 0.1f, 0.8f});
  Part(root, "Pole", CYLINDER, MarkerColor(uid), {0, 0.5f, 0}, {0.05f, 0.5f, 0.05f});
}

void RegisterMapTemplate(UID uid, void (*build)(Object&, UID)) {
  const std::string path = std::string(Res::PREFABS) + std::string(Res::UnitFolder(uid)) + std::string(zorvo::Name(uid));
  // The lambda captures the UID and the function pointer by value, so it does not depend on this
  // call's locals when a template is built later.
  Resources::RegisterTemplate(path, [uid, build](Object& root) { build(root, uid); });
}

}  // namespace

void AssetCatalogue::RegisterObstacles() {
  for (UID uid : zorvo::AllUids())
    if (UIDExtensions::CheckObstacles(static_cast<uint16_t>(uid))) RegisterMapTemplate(uid, BuildObstacle);
}

void AssetCatalogue::RegisterMarkers() {
  for (UID uid : zorvo::AllUids())
    if (UIDExtensions::CheckMapToolTemplate(static_cast<uint16_t>(uid))) RegisterMapTemplate(uid, BuildMarker);
}
