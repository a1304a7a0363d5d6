/*
 * Builds the lobby scene in code and registers the client's scenes by name. As each widget is
 * created, its handle is stored in the Refs of the LobbyManager on the canvas, which is how that
 * class later finds what to fill, show or hide. Button listeners hold no pointer to the lobby or
 * the popup manager; they look both up when clicked. Popup templates are collected in the
 * PopupManager, and the lobby buttons of the feature windows are bound last, once canvas and
 * templates are in place.
 */
#include "backend/ads_manager.h"

#include "backend/social_platform_manager.h"
#include "client/battle/game_scene.h"
#include "client/lobby/achievement_window.h"
#include "client/lobby/client_scenes.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/multiplay_manager.h"
#include "client/lobby/multiplay_window.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/random_box.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/setting_window.h"
#include "client/lobby/splash_initializer.h"
#include "client/lobby/stage_window.h"
#include "client/lobby/start_up_windows.h"
#include "client/lobby/storage_window.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/unit_stage_window.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/feature_windows.h"
#include "platform/engine/app_info.h"
#include "platform/engine/camera.h"
#include "platform/engine/renderers.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"
using Engine = t2::engine::Platform;

namespace {

void OpenPopup(const char* name) {
  if (PopupManager* pm = GoInstances::PopupManager()) pm->Open(name);
}

Object& Stars(Object& parent) { return widgets::StarRow(parent, "Stars", {0, -120}); }

Object& ProgressBarAt(Object& parent, std::string name, Vec2 pos, Vec2 size) {
  return widgets::ProgressBarAt(parent, std::move(name), pos, size);
}

}  // namespace

void BuildLobbyScene() {
  World& w = World::Get();
  Object& canvas = ui::CanvasRoot("Canvas");
  auto& lobby = canvas.Add<LobbyManager>();
  // A reference, not a copy: the assignments below write straight into the component.
  LobbyManager::Refs& r = lobby.refs;

  Object& header = ui::Rect(canvas, "Header", {-600, 380}, {600, 300});
  r.name = ui::LabelObject(header, "Name", {0, 100}, {560, 60}).Ref();
  r.level = ui::LabelObject(header, "Level", {-240, 40}, {100, 50}).Ref();
  r.expBar = ProgressBarAt(header, "ExpBar", {60, 40}, {440, 40}).Ref();
  r.unitName = ui::LabelObject(header, "UnitName", {0, -20}, {560, 50}).Ref();
  r.unitLevel = ui::LabelObject(header, "UnitLevel", {-200, -70}, {160, 40}).Ref();
  r.flag = ui::Panel(header, "Flag", {220, -70}, {60, 40}).Ref();
  r.stars = Stars(header).Ref();
  r.skill1 = ui::Panel(canvas, "Skill1", {-700, 100}, {100, 100}).Ref();
  r.skill2 = ui::Panel(canvas, "Skill2", {-580, 100}, {100, 100}).Ref();

  // The six currency panels, in flag order.
  Object& bar = ui::Rect(canvas, "Resources", {300, 490}, {1300, 80});
  // Both arrays follow the bit order of GameUiResource. Index 3 is Energy, whose flag is 8, or 1
  // << 3; changing the order here would make GameUiFlags switch the wrong panels.
  const char* names[] = {"Gem", "Gold", "Exp", "Energy", "Token", "Mileage"};
  ObjectRef* labels[] = {&r.gem, &r.gold, &r.exp, &r.energy, &r.token, &r.mileage};
  for (int i = 0; i < 6; ++i) {
    // Centres run from -540 to 540 in steps of 216, so the row is symmetric and the 200 wide
    // panels stand 16 apart.
    Object& panel = ui::Panel(bar, names[i], {-540.0f + 216 * i, 0}, {200, 70}, Color{0.1f, 0.1f, 0.1f, 1});
    *labels[i] = ui::LabelObject(panel, "Text", {0, 0}, {190, 60}).Ref();
    r.panels.push_back(panel.Ref());
  }
  r.quota = ui::LabelObject(canvas, "Quota", {600, 380}, {300, 60}).Ref();

  Object& buttons = ui::Rect(canvas, "Buttons", {0, -400}, {1800, 200});
  // Makes a lobby button and, when given a place to store the handle, a red mark on it. It returns
  // the button so that the caller can attach a listener or reach its object; with a null hint the
  // button simply has no mark.
  auto hinted = [&](const char* name, const char* key, Vec2 at, Vec2 size, ObjectRef* hint) {
    Button& b = ui::MakeButton(buttons, name, at, size, key, true);
    if (hint) {
      Object& mark = ui::Panel(b.Owner(), "Hint", {100, 55}, {30, 30}, Color{1, 0, 0, 1});
      // The mark lies over the button, so it must not catch the pointer, or clicks on that corner
      // would miss the button.
      mark.Get<Image>()->raycastTarget = false;
      // Hidden until UpdateHints decides, so no mark shows before the player record has been
      // looked at.
      mark.SetActive(false);
      *hint = mark.Ref();
    }
    return &b;
  };
  // Buttons of the first row are 240 wide and their centres 250 apart, which leaves a gap of 10.
  const Vec2 first{240, 140};
  hinted("Single", "single play", {-750, 0}, first, nullptr)->onClick.AddListener([] {
    if (LobbyManager::Instance) LobbyManager::Instance->OnClickSingle();
  });
  hinted("Settings", "settings", {-500, 0}, first, nullptr)->onClick.AddListener([] {
    if (LobbyManager::Instance) LobbyManager::Instance->OnClickOpenSettingWindow();
  });
  hinted("Garage", "garage", {-250, 0}, first, &r.hintGarage)->onClick.AddListener([] {
    if (LobbyManager::Instance) LobbyManager::Instance->OnClickOpenGarageWindow();
  });
  hinted("Detail", "unit detail", {0, 0}, first, nullptr)->onClick.AddListener([] {
    if (LobbyManager::Instance) LobbyManager::Instance->OnClickOpenDetailWindow();
  });
  hinted("Achievement", "achievement", {250, 0}, first, &r.hintAchievement)->onClick.AddListener([] { OpenPopup("AchievementWindow"); });
  // Factory and Shop get no listener at this point. BindLobbyButtons receives the canvas further
  // down, after these buttons exist.
  hinted("Factory", "factory", {500, 0}, first, &r.hintFactory);
  hinted("Shop", "shop", {750, 0}, first, &r.hintShop);

  // The second row: battles, the storage and the gacha (shown once its popup is bound), 10 apart.
  ui::MakeButton(buttons, "Stage", {-750, 170}, {260, 120}, "stage", true).onClick.AddListener([] {
    OpenPopup("StageWindow");
  });
  ui::MakeButton(buttons, "UnitStage", {-480, 170}, {260, 120}, "unit stages", true).onClick.AddListener([] {
    OpenPopup("StageUnitWindow");
  });
  ui::MakeButton(buttons, "Multiplay", {-210, 170}, {260, 120}, "online", true).onClick.AddListener([] {
    OpenPopup("MultiplayWindow");
  });
  Button& storage = ui::MakeButton(buttons, "Storage", {60, 170}, {260, 120}, "storage", true);
  storage.onClick.AddListener([] { OpenPopup("StorageWindow"); });
  // This switches off the button's object, not just its mark. The mark's handle is stored all the
  // same, so UpdateHints can work on it while the button is hidden.
  hinted("Gacha", "gacha", {330, 170}, {260, 120}, &r.hintGacha)->Owner().SetActive(false);

  Object& box = ui::Rect(canvas, "RandomBox", {700, 150}, {300, 260});
  ProgressBarAt(box, "Bar", {0, -100}, {280, 40});
  ui::MakeButton(box, "Button", {0, 20}, {200, 160}, "random box", true);
  Object& boxHint = ui::Panel(box, "Hint", {100, 100}, {30, 30}, Color{1, 0, 0, 1});
  boxHint.Get<Image>()->raycastTarget = false;
  // Added after the bar, button and mark, so the component has its children in place from the
  // start.
  box.Add<RandomBox>();
  r.randomBox = box.Ref();

  // LobbyManager::OnCreated shows this panel only in debug builds, and both test methods check for
  // a debug build again themselves.
  Object& dev = ui::Panel(canvas, "DevPanel", {850, -100}, {200, 200}, Color{0.1f, 0.1f, 0.1f, 0.8f});
  ui::MakeButton(dev, "RewardTest", {0, 50}, {180, 80}, "Reward test").onClick.AddListener([] {
    if (LobbyManager::Instance) LobbyManager::Instance->RewardTest();
  });
  ui::MakeButton(dev, "GachaTest", {0, -50}, {180, 80}, "Gacha test").onClick.AddListener([] {
    if (LobbyManager::Instance) LobbyManager::Instance->GachaTest();
  });
  r.devPanel = dev.Ref();

  // The lock has a canvas of its own, apart from the lobby's widgets and popups. It starts
  // visible; OnFirstFrame hides it, and from then on HttpRequest::ScreenLock switches it.
  Object& lockCanvas = ui::CanvasRoot("ScreenLockCanvas", 100);
  Object& lock = ui::Fill(lockCanvas, "ScreenLock");
  lock.Add<Image>().color = Color{0, 0, 0, 0.3f};
  r.screenLock = lock.Ref();

  Object& pmObject = w.CreateObject("PopupManager");
  auto& pm = pmObject.Add<PopupManager>();
  pm.BackgroundPopup = ui::Backdrop()->Ref();
  pm.ToastMessage = ui::Toast()->Ref();
  // Popups are placed under the lobby canvas, so they share its scaling and go away with the
  // scene.
  pm.PopupParent = canvas.Ref();
  // Null templates are skipped here, which leaves that window out of the list. The loop over the
  // feature templates has no such check, so Templates() must return only valid pointers.
  for (Object* t : {start_up_windows::RetryLoginWindow(), setting_windows::SettingTemplate(),
                    setting_windows::NameTemplate(), widgets::YesNoTemplate(),
                    reward_windows::RewardTemplate(), achievement_windows::AchievementTemplate(),
                    storage_windows::StorageTemplate(), stage_windows::StageTemplate(),
                    unit_stage_windows::UnitStageTemplate(), multiplay_windows::MultiplayTemplate()})
    if (t) pm.PopupList.push_back(t->Ref());
  for (Object* t : feature_windows::Templates()) pm.PopupList.push_back(t->Ref());
  feature_windows::BindLobbyButtons(canvas);

  // The preview tank that LobbyManager spawns, clears and turns. It is reached through GoInstances
  // and not through Refs.
  w.CreateObject("DemoTank").Add<DemoTank>();
  w.CreateObject("MultiplayManager").Add<MultiplayManager>();
  // The preview's camera and light: the unit stands in the free space left of the centre.
  Object& camera = w.CreateObject("Main Camera");
  camera.SetTag(t2::engine::Camera::MAIN_TAG);
  camera.Add<t2::engine::Camera>().fieldOfView = 30;
  // Standing at x 1.4 and looking along z puts the world's origin left of the picture's centre.
  // Tilted down by 15 degrees, the view line falls about 2.0 over the 7.5 units to z 0 and passes
  // there at a height of about 0.4.
  camera.SetPosition({1.4f, 2.4f, -7.5f});
  camera.SetEulerAngles({15, 0, 0});
  Object& light = w.CreateObject("Directional Light");
  light.Add<t2::engine::Light>().kind = t2::engine::Light::Kind::Directional;
  light.SetEulerAngles({50, -30, 0});
  // AddTrailEffect needs this library for its star trail and the burst on arrival; without it
  // rewards do not fly.
  ParticleEffectsLibrary::Fill(w.CreateObject("ParticleEffectsLibrary").Add<ParticleEffectsLibrary>());
  // LobbyManager asks for this object on its first frame to log the player in, so it has to be
  // part of the scene by then.
  w.CreateObject("SocialPlatformManager").Add<SocialPlatformManager>();
  w.CreateObject("AdsManager").Add<AdsManager>();
}

// Has to run before the first LoadScene of these names. The strings must match the ones used
// there, such as "Splash" in LobbyManager::LoadSplash.
void RegisterClientScenes() {
  World::RegisterScene("Splash", BuildSplashScene);
  World::RegisterScene("LobbyUI", BuildLobbyScene);
  GameScene::Register();  // the lobby's battles
}
