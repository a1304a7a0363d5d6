/*
 * Puts together the map editor's scene: a top-down camera, the ground, the terrains, gesture
 * input, the screen controls and the manager. Register hands Build to the world under the scene's
 * name, and Build makes the manager last because it is wired to parts made before it. Button
 * listeners keep checked references, so a click after its target is gone does nothing.
 * SlotButtonPath and TileScreenPoint tell callers where to find a palette button or a tile in the
 * finished scene.
 */
#include "tools/map_editor/map_editor_scene.h"

#include <string>

#include "client/battle/res.h"
#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/terrain.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"
#include "sim/data/game_impl.h"
#include "tools/map_editor/input_manager.h"
#include "tools/map_editor/map_tool_camera.h"
#include "tools/map_editor/map_tool_manager.h"
#include "tools/map_editor/map_tool_terrain.h"
#include "tools/map_editor/map_tool_ui.h"
#include "tools/map_editor/map_tool_unit_button.h"
#include "tools/map_editor/map_writer.h"
#include "tools/map_editor/terrain_loader.h"

using namespace t2::engine;

namespace {

// Anchors and pivot share one point, so at is the offset from that point of the parent to the same
// point of the new object: {1, 1} with {-20, -20} sits 20 in from the top right corner. With the
// anchors together, size is the full size.
Object& Ui(Object& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size) {
  Object& o = World::Get().CreateObject(name, &parent);
  auto& rt = o.Add<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.pivot = anchor;
  rt.anchoredPosition = at;
  rt.sizeDelta = size;
  return o;
}

void Label(Object& parent, std::string text, float size) {
  Object& o = World::Get().CreateObject("Text", &parent);
  o.Add<RectTransform>().SetAnchors({0, 0}, {1, 1});
  auto& t = o.Add<Text>();
  t.text = std::move(text);
  t.fontSize = size;
}

// y is measured from the panel's top edge, so lower buttons need more negative values. name is
// both the object's name and its caption.
void CommandButton(Object& panel, const char* name, float y, void (MapToolUI::*command)(), MapToolUI& ui) {
  Object& o = Ui(panel, name, {1, 1}, {0, y}, {200, 50});
  o.Add<Image>().color = {0.2f, 0.2f, 0.25f, 1};
  auto& b = o.Add<Button>();
  const auto ref = ui.RefAs<MapToolUI>();
  b.onClick.AddListener([ref, command] {
    if (MapToolUI* u = ref.Get()) (u->*command)();
  });
  Label(o, name, 24);
}

void BuildPalette(Object& canvas) {
  Object& bottomLeft = Ui(canvas, "BottomLeft", {0, 0}, {20, 20}, {420, 900});
  for (int i = 0; i < MapToolUI::COUNT_PER_PAGE; ++i) {
    const std::string name = "MapToolUnit_" + std::to_string(i);
    // Slot 0 sits at 700 and slot 7 at 0, so numbers run from top to bottom, and a height of 90
    // leaves 10 between slots. The names here must agree with SlotButtonPath.
    Object& slot = Ui(bottomLeft, name.c_str(), {0, 0}, {0, 100.0f * (7 - i)}, {400, 90});
    slot.Add<Image>().color = MapToolUnitButton::UNSELECTED_COLOR;
    Object& button = Ui(slot, "Button", {0.5f, 0.5f}, {0, 0}, {380, 70});
    button.Add<Image>().color = {0.15f, 0.15f, 0.15f, 1};
    auto& unitButton = button.Add<MapToolUnitButton>();
    const auto ref = unitButton.RefAs<MapToolUnitButton>();
    button.Add<Button>().onClick.AddListener([ref] {
      if (MapToolUnitButton* b = ref.Get()) b->OnClick();
    });
    Label(button, "", 24);
  }
}

MapToolUI& BuildScreen() {
  World& w = World::Get();
  Object& canvas = w.CreateObject(MapEditorScene::CANVAS);
  canvas.Add<Canvas>();
  canvas.Add<RectTransform>().SetAnchors({0, 0}, {1, 1});
  auto& ui = canvas.Add<MapToolUI>();
  BuildPalette(canvas);
  Object& panel = Ui(canvas, "TopRight", {1, 1}, {-20, -20}, {220, 1000});
  Object& name = Ui(panel, "MapName", {1, 1}, {0, 0}, {200, 50});
  name.Add<Image>();
  ui._mapName = name.Add<InputField>().RefAs<InputField>();
  Object& target = Ui(panel, "RandomTarget", {1, 1}, {0, -60}, {200, 50});
  target.Add<Image>();
  ui._randomTarget = target.Add<Dropdown>().RefAs<Dropdown>();
  // The name field and the dropdown take 0 and -60. Ten buttons, 60 apart, then run from -120 to
  // -660, inside the 1000-high panel; a new command needs only a row in the table.
  float y = -120;
  const std::pair<const char*, void (MapToolUI::*)()> commands[] = {
      {"Save", &MapToolUI::Save},       {"Load", &MapToolUI::Load},     {"Clear", &MapToolUI::Clear},
      {"Mirror", &MapToolUI::Mirror},   {"Restore", &MapToolUI::Restore}, {"Random", &MapToolUI::RandomGenerate},
      {"Paint", &MapToolUI::Paint},     {"NextPage", &MapToolUI::NextPage}, {"PrevPage", &MapToolUI::PrevPage},
      {"Unselect", &MapToolUI::Unselect},
  };
  for (const auto& [label, command] : commands) {
    CommandButton(panel, label, y, command, ui);
    y -= 60;
  }
  Object& status = Ui(canvas, "Status", {0.5f, 1}, {0, -10}, {800, 40});
  auto& statusText = status.Add<Text>();
  statusText.fontSize = 24;
  ui._status = statusText.RefAs<Text>();
  return ui;
}

std::vector<ObstacleInfo> Rules() {
  using G = ObstacleInfo::GenType;
  // One rule per family, each on its own noise so the families fill different patches.
  const struct {
    // max is 1 in each row, so min alone sets how wide a family's noise band is: 0.32 for trees,
    // 0.14 for wire.
    G type;
    float min, max, scale, x, y;
  } rows[] = {
      {G::Trees, 0.68f, 1, 10, 88636, 42082},      {G::Buildings, 0.78f, 1, 6, 1203, 5077},
      {G::Rocks, 0.8f, 1, 12, 30311, 991},         {G::Barricades, 0.84f, 1, 14, 7012, 61003},
      {G::Wire, 0.86f, 1, 16, 50500, 20200},       {G::UrbanBuildings, 0.82f, 1, 8, 9999, 70001},
      {G::Grass, 0.72f, 1, 9, 44444, 12121},
  };
  std::vector<ObstacleInfo> out;
  for (const auto& r : rows) {
    ObstacleInfo rule;
    rule._genType = r.type;
    rule._genMinNoise = r.min;
    rule._genMaxNoise = r.max;
    rule._genPerlinScale = r.scale;
    rule._genPerlinXOffset = r.x;
    rule._genPerlinYOffset = r.y;
    out.push_back(rule);
  }
  return out;
}

}  // namespace

// Starts below the canvas and counts from 0: 3 gives "BottomLeft/MapToolUnit_3/Button".
std::string MapEditorScene::SlotButtonPath(int no) { return "BottomLeft/MapToolUnit_" + std::to_string(no) + "/Button"; }

void MapEditorScene::Register() { World::RegisterScene(NAME, [] { Build(); }); }

void MapEditorScene::Build() {
  // No start-up opens the editor: it fills the registry and the stat tables itself.
  Res::Load();
  GameImpl::LoadTables();
  World& w = World::Get();

  Object& cam = w.CreateObject("Main Camera");
  cam.SetTag(Camera::MAIN_TAG);
  cam.SetPosition({0, 50, 0});
  // A pitch of 90 turns the camera straight down from 50 up; the orthographic view then keeps
  // tiles one size across the screen.
  cam.SetEulerAngles({90, 0, 0});
  auto& camera = cam.Add<Camera>();
  camera.orthographic = true;
  camera.orthographicSize = CAMERA_SIZE;
  camera.farClip = 200;
  cam.Add<MapToolCamera>();

  Object& ground = w.CreateObject("Ground");
  ground.SetLayer(GROUND_LAYER);
  auto& box = ground.Add<BoxCollider>();
  // Half the height below zero puts the top face at y 0, the height TileScreenPoint uses. At 60
  // wide it reaches 5 past the 50-wide terrains on each side.
  box.center = {0, -0.05f, 0};
  box.size = {60, 0.1f, 60};

  Object& terrains = w.CreateObject("Terrains");
  auto& loader = terrains.Add<TerrainLoader>();
  for (int i = 1; i <= TERRAIN_COUNT; ++i) {
    Object& t = w.CreateObject(std::string("Terrain0") + std::to_string(i), &terrains);
    t.SetPosition({-25, 0, -25});
    auto& terrain = t.Add<Terrain>();
    terrain.size = {50, 1, 50};
    terrain.layerNames = {"Grass", "Dirt", "ForestFloor", "Mud"};
    // This makes one alphamap cell per world unit; the 4 must match the number of layer names.
    terrain.SetAlphamapSize(50, 50, 4);
    // Only the first terrain is active at the start. The loader receives them in number order,
    // whether active or not.
    t.SetActive(i == 1);
    loader._terrains.push_back(t.Ref());
  }
  Object& painted = w.CreateObject("EditorTerrain");
  painted.SetPosition({-25, 0, -25});
  auto& editorTerrain = painted.Add<Terrain>();
  editorTerrain.size = {50, 1, 50};
  editorTerrain.layerNames = {"Grass", "Dirt", "ForestFloor", "Mud"};
  editorTerrain.SetAlphamapSize(50, 50, 4);
  auto& painter = painted.Add<MapToolTerrain>();
  painter._terrain = editorTerrain.RefAs<Terrain>();
  painter._groundNoise = {8, 100, 200};
  painter._obstacleNoise = {12, 300, 400};

  Object& input = w.CreateObject("InputManager");
  auto& gestures = input.Add<InputManager>();

  MapToolUI& ui = BuildScreen();

  Object& core = w.CreateObject("MapToolManager");
  auto& manager = core.Add<MapToolManager>();
  manager._obstacleInfoList = Rules();
  manager.WirePalette(&ui);
  manager.WirePainter(&painter);
  manager.WireTerrainSwitch(&loader);
  manager.WireGestures(&gestures);
}

// Centre is divided by 100 to get world units, so 250 becomes 2.5; the cast comes first to keep
// the fraction. Columns run along x and rows along z. Without a main camera the result is a
// default Vec2.
Vec2 MapEditorScene::TileScreenPoint(int col, int row) {
  const Camera* cam = Camera::Main();
  if (!cam) return {};
  const Vec3 p = cam->WorldToScreenPoint(
      {static_cast<float>(MapWriter::Centre(col)) / 100, 0, static_cast<float>(MapWriter::Centre(row)) / 100});
  return {p.x, p.y};
}
