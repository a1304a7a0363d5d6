/*
 * Fills the engine's world with a still picture of a battle: camera and light, tiled ground,
 * obstacles, units with their labels, and a HUD. Three small helpers make the UI parts, and
 * BuildBattleScene calls them while it lays everything out. All places, colours and fill levels
 * come from the loop index through remainders, not from random numbers, so the same unit count
 * gives the same scene each time. The camera comes first because the labels are placed through it.
 */
#include "battle_scene.h"

#include <cmath>
#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/playback.h"
#include "platform/engine/renderers.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

namespace t2::bench {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace {

// Makes a UI child of fixed size: both anchors are the same point, so the rectangle is pinned
// there instead of stretching with its parent. The pivot says which point of the rectangle lands
// on pos.
Object& Rectangle(Object& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
  Object& o = engine::World::Get().CreateObject(name, &parent);
  auto& rt = o.Add<engine::RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.pivot = pivot;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return o;
}

// Without a sprite name the image keeps its default sprite and shows as a plain coloured box, as
// the health bars do.
engine::Image& Picture(Object& o, Color c, const char* sprite = nullptr) {
  auto& img = o.Add<engine::Image>();
  img.color = c;
  if (sprite) img.sprite = {sprite, std::string("Textures/") + sprite};
  return img;
}

engine::Text& Label(Object& o, std::string text, float size, engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  auto& t = o.Add<engine::Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.alignment = align;
  return t;
}

}  // namespace

// Adds to the world as it stands and clears nothing first. With zero units the ground, obstacles
// and HUD are still built.
void BuildBattleScene(int units) {
  engine::World& world = engine::World::Get();
  Object& rig = world.CreateObject("CameraRig");
  Object& camObj = world.CreateObject("Main Camera", &rig);
  camObj.SetTag(engine::Camera::MAIN_TAG);
  // Pitched down 55 degrees from height 17, the line of view meets the ground at about z = -12 +
  // 17 / tan 55° = -0.1, so the scene's origin sits in mid-picture.
  camObj.SetPosition({0, 17, -12});
  camObj.SetEulerAngles({55, 0, 0});
  auto& cam = camObj.Add<engine::Camera>();
  cam.fieldOfView = 30;
  Object& sun = world.CreateObject("Directional Light");
  sun.SetEulerAngles({50, -30, 0});
  sun.Add<engine::Light>().kind = engine::Light::Kind::Directional;

  Object& ground = world.CreateObject("Ground");
  const char* tiles[] = {"TileGrass", "TileGrass", "TileDirt", "TileGrass", "TileSand"};
  // Makes 50 x 50 = 2500 separate tile objects; the half added to x and z puts each at the centre
  // of its unit square.
  for (int z = -25; z < 25; ++z)
    for (int x = -25; x < 25; ++x) {
      Object& t = world.CreateObject("Tile", &ground);
      t.SetPosition({x + 0.5f, 0, z + 0.5f});
      // Mixes x and z into a fixed pattern: x = 1, z = 0 gives 107 % 5 = 2, a dirt tile. In C++ a
      // remainder takes the sign of the dividend, so x = -1, z = -25 gives -232 % 5 = -2; the next
      // line maps negatives to index 0.
      const int n = (x * 7 + z * 13 + (x * z) % 5 + 100) % 5;
      t.Add<engine::MeshRenderer>().mesh = tiles[n < 0 ? 0 : n];
    }
  const char* obstacles[] = {"Bunker", "Tree", "Rock", "Tent", "Grass", "Sandbag"};
  for (int i = 0; i < 24; ++i) {
    Object& o = world.CreateObject(obstacles[i % 6]);
    // Spreads the obstacles over 23 columns and 17 rows: i = 5 gives columns 25 % 23 = 2 and row
    // 35 % 17 = 1, so x = -9.5 and z = -5.5. The steps share no factor with the counts, so no two
    // of the 24 coincide.
    o.SetPosition({-11.5f + static_cast<float>((i * 5) % 23), 0, -6.5f + static_cast<float>((i * 7) % 17)});
    o.Add<engine::MeshRenderer>();
  }

  Object& canvas = world.CreateObject("Canvas");
  canvas.Add<engine::Canvas>();
  // Picked by i % 6 while the side is i % 2, so every gun (4) is on side 0, the blue one, and
  // every squad (5) on side 1.
  const char* kinds[] = {"Tank", "Tank", "Tank", "Tank", "Gun", "Squad"};
  const Color sides[] = {{0.25f, 0.35f, 0.75f}, {0.7f, 0.2f, 0.15f}};
  for (int i = 0; i < units; ++i) {
    const int side = i % 2;
    Object& u = world.CreateObject(std::string("Unit") + std::to_string(i));
    // x runs over 19 columns from -9 to 9 and z over 14 rows from -5 to 6.7. As 19 and 14 share no
    // factor, places repeat only after 266 units.
    const float x = -9 + static_cast<float>((i * 37) % 19), z = -5 + static_cast<float>((i * 11) % 14) * 0.9f;
    u.SetPosition({x, 0, z});
    u.SetEulerAngles({0, static_cast<float>((i * 47) % 360), 0});
    auto& mesh = u.Add<engine::MeshRenderer>();
    mesh.mesh = kinds[i % 6];
    mesh.color = sides[side];
    if (i % 6 == 0) {
      auto& line = u.Add<engine::LineRenderer>();
      // The points are relative to the unit, so the line turns with it and reaches 4 units ahead,
      // just above the ground.
      line.useWorldSpace = false;
      line.positions = {{0, 0.05f, 0}, {0, 0.05f, 4}};
      line.startWidth = line.endWidth = 0.06f;
      line.startColor = line.endColor = {1, 1, 1, 0.7f};
    }
    // Units 3, 13, 23 and so on burn, which adds looping particles to the scene.
    if (i % 10 == 3) {
      Object& fx = world.CreateObject("EngineFire", &u);
      auto& ps = fx.Add<engine::ParticleSystem>();
      ps.loop = true;
      ps.startColor = {1, 0.5f, 0.1f, 1};
    }
    // The label follows the unit on screen: a name and a health bar.
    const Vec3 s = cam.WorldToScreenPoint(u.Position() + Vec3{0, 1, 0});
    // The screen point is taken once, here, so the camera must have its place and field of view
    // before this loop. The bottom centre of the label stands on it.
    Object& label = Rectangle(canvas, "UnitView", {0, 0}, {0.5f, 0}, {s.x, s.y}, {120, 34});
    Object& name = Rectangle(label, "Name", {0.5f, 1}, {0.5f, 1}, {0, 0}, {120, 18});
    Label(name, std::string(side ? "<color=#ff8080>" : "<color=#a0c0ff>") + "Unit " + std::to_string(i) + "</color>", 18);
    Object& bar = Rectangle(label, "HpBar", {0.5f, 0}, {0.5f, 0}, {0, 2}, {60, 8});
    Picture(bar, {0, 0, 0, 0.6f});
    // 58 x 6 at offset (1, 1) inside the 60 x 8 bar leaves a border of one unit all round.
    Object& fill = Rectangle(bar, "Fill", {0, 0}, {0, 0}, {1, 1}, {58, 6});
    auto& img = Picture(fill, side ? Color{0.9f, 0.2f, 0.2f} : Color{0.2f, 0.8f, 0.3f});
    img.filled = true;
    // Runs from 0.3 to 0.93, so no bar is empty or full; i = 1 gives 0.3 + 0.7 * 0.3 = 0.51.
    img.fillAmount = 0.3f + 0.7f * static_cast<float>((i * 13) % 10) / 10.0f;
  }

  // The HUD.
  Object& hud = world.CreateObject("HUD");
  hud.Add<engine::Canvas>().sortOrder = 1;
  Object& top = Rectangle(hud, "TopBar", {0.5f, 1}, {0.5f, 1}, {0, 0}, {520, 60});
  Picture(top, {0, 0, 0, 0.55f}, "Panel");
  Label(Rectangle(top, "Timer", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 50}), "04:32", 40);
  Label(Rectangle(top, "Blue", {0, 0.5f}, {0, 0.5f}, {12, 0}, {170, 50}), "<color=#80a0ff>Blue 12</color>", 30,
        engine::TextAnchor::MiddleLeft);
  Label(Rectangle(top, "Red", {1, 0.5f}, {1, 0.5f}, {-12, 0}, {170, 50}), "<color=#ff8080>Red 9</color>", 30,
        engine::TextAnchor::MiddleRight);
  for (int i = 0; i < 2; ++i) {
    // The index doubles as horizontal anchor and pivot: 0 pins the stick to the left edge, 1 to
    // the right, with the offset's sign turned to point inwards.
    Object& stick = Rectangle(hud, i ? "RightJoystick" : "LeftJoystick", {static_cast<float>(i), 0},
                              {static_cast<float>(i), 0}, {i ? -60.0f : 60.0f, 50}, {220, 220});
    Picture(stick, {1, 1, 1, 0.3f}, "Circle");
    Picture(Rectangle(stick, "Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {90, 90}), {1, 1, 1, 0.6f}, "Knob");
  }
  for (int i = 0; i < 2; ++i) {
    // Pivots are at the right edge, so the buttons end 300 and 430 from the screen's right side.
    // The right stick reaches to 60 + 220 = 280, which leaves gaps of 20 between all three.
    Object& skill = Rectangle(hud, i ? "SkillJoystick2" : "SkillJoystick1", {1, 0}, {1, 0},
                              {-300.0f - 130.0f * static_cast<float>(i), 60}, {110, 110});
    Picture(skill, {1, 0.87f, 0, 1}, "Circle");
    auto& cd = Picture(Rectangle(skill, "Fill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}), {0.2f, 0.2f, 0.2f, 0.6f},
                       "Circle");
    cd.filled = true;
    cd.fillMethod = engine::Image::FillMethod::Radial360;
    // Freezes the two radial covers at 0.35 and 0.65, so both are drawn partly filled.
    cd.fillAmount = 0.35f + 0.3f * static_cast<float>(i);
    Label(Rectangle(skill, "Key", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}), std::to_string(i + 1), 44);
  }
  Object& mini = Rectangle(hud, "Mission", {0, 1}, {0, 1}, {16, -16}, {260, 90});
  Picture(mini, {0.05f, 0.08f, 0.1f, 0.7f}, "Panel");
  Label(Rectangle(mini, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 80}),
        "Destroy the bunkers\n<color=#ffd040>2</color> of 4 left", 24, engine::TextAnchor::MiddleLeft);
  // Runs the world once with everything in place, so the caller gets a scene that has already been
  // through a step.
  world.Step();
}

}  // namespace t2::bench
