// Label, marker, projectile and test templates ("Prefabs/RtsMark/", "Units/", "Projectiles/",
// "Test/").
#include <functional>
#include <string>

#include "client/battle/air_bomb.h"
#include "client/battle/asset_builders.h"
#include "client/battle/ballistic_controller.h"
#include "client/battle/effect_components.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/thrower_controller.h"
#include "client/battle/asset_catalogue.h"
#include "client/battle/off_screen_indicator.h"
#include "client/battle/path_view.h"
#include "client/battle/res.h"
#include "client/battle/unit_labels.h"
#include "client/battle/str.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/renderers.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui.h"

using namespace assets;
using t2::engine::Resources;
using t2::engine::Vec2;

namespace {

// Describes game objects as building functions and registers them by path as templates. A builder
// receives a root object, hangs named children with images, meshes, trails or particles below it
// and, where the object has behaviour, puts that component on the root last. Small helpers hold
// the shapes that several templates share, so a change in one reaches all its callers. Many child
// names come from AssetCatalogue because parts are found again by name, as the UnitView2 builder
// does with the cooldown background; a renamed child needs its lookups changed too.
constexpr Color LABEL_BG{0, 0, 0, 0.5f};
constexpr Color HP_FILL{0.2f, 0.9f, 0.2f, 1};
constexpr Color COOLDOWN_FILL{1, 0.8f, 0.2f, 1};
constexpr Color TRACER_GUN{1, 0.9f, 0.5f, 1};
constexpr Color TRACER_CANNON{1, 0.6f, 0.2f, 1};
constexpr Color SHELL_COLOR{0.3f, 0.3f, 0.28f, 1};
constexpr Color SMOKE_WHITE{0.9f, 0.9f, 0.9f, 0.6f};

// The three path pieces are joined with no separator, so the prefix and the folder must bring
// their own slashes. The builder is stored rather than called here, so it must not capture
// anything that dies with the caller.
void Register(const char* folder, const std::string& name, std::function<void(Object&)> build) {
  Resources::RegisterTemplate(std::string(Res::PREFABS) + folder + name, std::move(build));
}

// Returns the new child so that calls can nest: the result goes straight into UiImage or UiText,
// or serves as the parent of a further child.
Object& UiChild(Object& parent, const char* name, float w, float h, Vec2 at) {
  Object& c = Child(parent, name);
  Rect(c, w, h, at);
  return c;
}

// The hp bar with the level badge: the part every label shares.
void BuildLabelBase(Object& root, float width) {
  Rect(root, width, 16);
  UiImage(root, "Textures/RtsMark/LabelBg", LABEL_BG);
  // The fill is 4 units narrower and 6 lower than the root, which leaves a rim of background: at
  // width 80 it is 76 by 10 inside 80 by 16.
  UiImage(UiChild(root, AssetCatalogue::LABEL_HP, width - 4, 10, {}), "Textures/RtsMark/HpFill", HP_FILL, true);
  // Offsets count from the centre, so the badge lands just left of the bar. At width 80 its centre
  // is at -52 and it covers -62 to -42, a gap of 2 before the bar's edge at -40.
  Object& levelBg = UiChild(root, AssetCatalogue::LABEL_LEVEL_BG, 20, 20, {-width / 2 - 12, 0});
  UiImage(levelBg, "Textures/RtsMark/LevelBg", {0.15f, 0.15f, 0.2f, 1});
  Object& level = UiChild(levelBg, "Level", 20, 20, {});
  UiText(level, "1", Color::White(), 14);
}

// Stacks the two extra rows around the 16 unit bar, which covers -8 to 8. The name, 18 high at 18,
// covers 9 to 27; the cooldown strip, 4 high at -10, covers -12 to -8 and so touches the bar's
// lower edge.
void BuildNameAndCooldown(Object& root, float width) {
  UiText(UiChild(root, AssetCatalogue::LABEL_NAME, width, 18, {0, 18}), "", Color::White(), 16);
  Object& bg = UiChild(root, AssetCatalogue::LABEL_COOLDOWN_BG, width - 4, 4, {0, -10});
  UiImage(bg, "Textures/RtsMark/CooldownBg", LABEL_BG);
  UiImage(UiChild(bg, "Cooldown", width - 4, 4, {}), "Textures/RtsMark/CooldownFill", COOLDOWN_FILL, true);
}

// The icon is a child of its backing plate and 4 units smaller, so it moves with the plate and
// shows a rim of 2 around it. Only x differs between badges; the height is fixed at 20, above the
// bar.
void BuildBadge(Object& root, const char* back, const char* icon, const char* sprite, float x) {
  Object& bk = UiChild(root, back, 20, 20, {x, 20});
  UiImage(bk, "Textures/RtsMark/BadgeBg", LABEL_BG);
  UiImage(UiChild(bk, icon, 16, 16, {}), sprite, Color::White());
}

// The labels grow in steps: HpBar has just the shared base at width 60, UnitView adds the name and
// cooldown at width 80, and UnitView2 adds a reload icon and two status badges to that.
void RegisterLabelTemplates() {
  Register(Str::RTS_MARK, Str::HpBar, [](Object& root) {
    BuildLabelBase(root, 60);
    root.Add<HpBar>();
  });
  Register(Str::RTS_MARK, Str::UnitView, [](Object& root) {
    BuildLabelBase(root, 80);
    BuildNameAndCooldown(root, 80);
    root.Add<UnitView>();
  });
  Register(Str::RTS_MARK, Str::UnitView2, [](Object& root) {
    BuildLabelBase(root, 80);
    // Must run before the reload icon is made, because the icon's parent is the cooldown
    // background that this call creates and the next step looks up by name.
    BuildNameAndCooldown(root, 80);
    // The ring's icon sits in the cooldown bar's background.
    UiImage(UiChild(*root.Find(AssetCatalogue::LABEL_COOLDOWN_BG), "Icon", 12, 12, {-46, 0}),
            "Textures/RtsMark/ReloadIcon", Color::White());
    // The centres at 46 and 68 set the two badges side by side: 20 wide each, they cover 36 to 56
    // and 58 to 78, with a gap of 2.
    BuildBadge(root, AssetCatalogue::LABEL_CONCEAL_BK, "ConcealIcon", "Textures/RtsMark/ConcealIcon", 46);
    BuildBadge(root, AssetCatalogue::LABEL_ENGINE_FIRE_BK, "EngineFireIcon", "Textures/RtsMark/EngineFireIcon", 68);
    root.Add<UnitView2>();
  });
  Register(Str::RTS_MARK, Str::OffScreenIndicator, [](Object& root) {
    Rect(root, 40, 40);
    UiImage(UiChild(root, AssetCatalogue::INDICATOR_ARROW, 32, 32, {}), "Textures/RtsMark/Arrow", {0, 0, 1, 1});
    // The text starts empty because the name belongs to the unit being tracked; BunkerController,
    // for one, passes it to Init along with a colour.
    UiText(UiChild(root, AssetCatalogue::INDICATOR_NAME, 120, 20, {0, -28}), "", Color::White(), 14);
    root.Add<OffScreenIndicator>();
  });
}

// Besides the flat ground marks and the path line, this registers the soldier container, which
// goes under the units folder and has an empty builder because it serves purely as a parent.
void RegisterMarks() {
  Register(Str::RTS_MARK, Str::SelectionMark, [](Object& root) {
    // The 0.02 lift keeps the sprite from lying in the same plane as the ground when the root
    // stands on it; coplanar surfaces flicker.
    Object& mark = Child(root, "Mark", {0, 0.02f, 0});
    // A sprite stands upright by default, so a quarter turn about x lays it flat.
    mark.SetLocalEulerAngles({90, 0, 0});
    Picture(mark, "Textures/RtsMark/SelectionMark", {0, 1, 0, 0.7f});
  });
  Register(Str::RTS_MARK, Str::SelectionRect, [](Object& root) {
    Object& mark = Child(root, "Rect", {0, 0.02f, 0});
    mark.SetLocalEulerAngles({90, 0, 0});
    Picture(mark, "Textures/RtsMark/SelectionRect", {1, 1, 0, 0.7f});
  });
  Register(Str::RTS_MARK, Str::PathView, [](Object& root) {
    auto& line = root.Add<t2::engine::LineRenderer>();
    // Equal start and end values give the line one colour and one width along its whole length.
    line.color = line.startColor = line.endColor = {1, 1, 1, 0.6f};
    line.startWidth = line.endWidth = 0.1f;
    line.material = "PathArrow";
    root.Add<PathView>();
  });
  // Holds a squad's soldiers while they are laid out.
  Register(Str::UNITS, Str::SoldierContainer, [](Object&) {});
}

// The trail tapers from the given width to nothing at its tail. Its visible length follows from
// speed and time: at 100 units a second, 0.1 seconds leaves a streak of about 10 units.
void Tracer(Object& root, Color color, float width, float time) {
  auto& trail = Child(root, AssetCatalogue::TRACER).Add<t2::engine::TrailRenderer>();
  trail.color = color;
  trail.startWidth = width;
  trail.endWidth = 0;
  trail.time = time;
}

// The sphere is stretched 1.6 times along z, the axis that BallisticController turns into the
// direction of flight, so the long side follows the arc. A size of 0.1 gives 0.1 by 0.1 by 0.16.
void Shell(Object& root, float size, bool smoke) {
  Part(root, AssetCatalogue::SHELL, SPHERE, SHELL_COLOR, {}, {size, size, size * 1.6f});
  if (smoke) Particles(Child(root, AssetCatalogue::WHITE_SMOKE), SMOKE_WHITE, 1.0, 1.0, true, false);
}

// Puts three separate things under one root: the fighter, the bomb and the smoke marker, with the
// AirBomb component on the root above them.
void BuildAirBomb(Object& root) {
  Object& fighter = Child(root, AssetCatalogue::FIGHTER);
  const struct {
    const char* nation;
    Color color;
  } planes[] = {{"U", {0.35f, 0.42f, 0.25f, 1}}, {"G", {0.45f, 0.48f, 0.5f, 1}}, {"S", {0.3f, 0.4f, 0.3f, 1}}};
  // All the planes are built into the template, under names that are the nation codes, and differ
  // only in colour. The propeller sits at positive z, so the nose points along the forward axis.
  for (const auto& p : planes) {
    Object& plane = Child(fighter, p.nation);
    Part(plane, "Fuselage", CAPSULE, p.color, {}, {0.25f, 0.25f, 1.2f});
    Part(plane, "Wings", BOX, p.color, {0, 0, 0.1f}, {1.8f, 0.05f, 0.35f});
    Part(plane, AssetCatalogue::PROPELLER, BOX, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0.65f}, {0.6f, 0.06f, 0.02f})
        .Add<Propeller>();
  }
  Part(root, AssetCatalogue::BOMB, CAPSULE, SHELL_COLOR, {}, {0.12f, 0.12f, 0.3f});
  Object& marker = Child(root, AssetCatalogue::DIRTY_SMOKE);
  Particles(marker, {0.9f, 0.4f, 0.2f, 0.8f}, 2.0, 4.0, true);
  // The thrower sits on the marker and not on the root, so the marker can travel without taking
  // the fighter and the bomb along.
  marker.Add<ThrowerController>();
  // The column that marks the strike point once the marker has landed.
  Particles(Child(root, "SignalSmoke"), {0.95f, 0.5f, 0.25f, 0.7f}, 2.5, 4.0, true);
  root.Add<AirBomb>();
}

void BuildSmoke(Object& root) {
  Part(root, "Grenade", CYLINDER, SHELL_COLOR, {}, {0.06f, 0.1f, 0.06f});
  Particles(Child(root, AssetCatalogue::DIRTY_SMOKE), {0.8f, 0.8f, 0.8f, 0.6f}, 0.5, 1.0, true);
  // The factor i - 2 centres the row of clouds on the grenade: Smoke1 is at x -0.6, Smoke2 at 0
  // and Smoke3 at 0.6.
  for (int i = 1; i <= 3; ++i)
    Particles(Child(root, "Smoke" + std::to_string(i), {0.6f * (i - 2), 0.5f, 0}), {0.85f, 0.85f, 0.85f, 0.9f}, 4.0,
              10.0, true);
  root.Add<SmokeController>();
}

// Direct shots get a tracer trail, while arcing shells get a body with smoke and a
// BallisticController whose type sets the height of the arc.
void RegisterProjectileTemplates() {
  const char* P = Str::PROJECTILES;
  Register(P, Str::GunProjectile, [](Object& root) {
    Tracer(root, TRACER_GUN, 0.03f, 0.1f);
    root.Add<GunProjectileController>();
  });
  Register(P, Str::CannonProjectile, [](Object& root) {
    Tracer(root, TRACER_CANNON, 0.08f, 0.15f);
    root.Add<CannonProjectileController>();
  });
  // Shares the cannon's controller, so it differs from the plain cannon shot just in the colour
  // and width of its trail.
  Register(P, Str::CannonSkillProjectile, [](Object& root) {
    Tracer(root, {1, 0.3f, 1, 1}, 0.1f, 0.15f);
    root.Add<CannonProjectileController>();
  });
  Register(P, Str::RocketProjectile, [](Object& root) {
    Tracer(root, {1, 0.8f, 0.5f, 1}, 0.06f, 0.2f);
    Part(root, "Rocket", CAPSULE, SHELL_COLOR, {}, {0.06f, 0.06f, 0.25f});
    Particles(Child(root, AssetCatalogue::WHITE_SMOKE), SMOKE_WHITE, 1.0, 1.0, true, false);
    root.Add<RocketProjectileController>();
  });
  using B = BallisticController::TYPE;
  Register(P, Str::CannonBallistic, [](Object& root) {
    Shell(root, 0.1f, true);
    // The type given here reaches each clone, since the controller's copy constructor carries it
    // over while its other own fields start fresh.
    root.Add<BallisticController>(B::MORTAR);
  });
  Register(P, Str::CannonHalfBallistic, [](Object& root) {
    Shell(root, 0.08f, true);
    root.Add<BallisticController>(B::HALF);
  });
  Register(P, Str::CannonSkillBallistic, [](Object& root) {
    Shell(root, 0.12f, true);
    root.Add<BallisticController>(B::HOWITZER);
  });
  Register(P, Str::AirBomb, BuildAirBomb);
  Register(P, Str::Mine, [](Object& root) {
    Part(root, "Mine", CYLINDER, {0.3f, 0.32f, 0.25f, 1}, {}, {0.2f, 0.04f, 0.2f});
    root.Add<MineController>();
  });
  Register(P, Str::Smoke, BuildSmoke);
  Register(Str::TEST, Str::TracerCube, [](Object& root) { Mesh(root, BOX, {1, 0, 0, 1}); });
}

}  // namespace

void AssetCatalogue::RegisterLabels() {
  RegisterLabelTemplates();
  RegisterMarks();
}

void AssetCatalogue::RegisterProjectiles() { RegisterProjectileTemplates(); }
