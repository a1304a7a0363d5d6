/*
 * Draws a small scene through the real window and reads the pixels back. The fixture places a
 * camera, a tank and a labelled button and draws one frame; a test then changes the scene, ticks
 * so that the change reaches the window, and takes a shot. Expected places come from the engine's
 * own camera and layout, not from fixed pixels, so the checks follow a moved tank or a resized
 * window. The last test covers screenshots written to disk, both by call and by key.
 */
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/desktop/desktop_fixture.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/renderers.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"

namespace t2::test {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

constexpr Color kTank{0.1f, 0.3f, 0.9f};
// What the tests expect where nothing is drawn. It is compared with a tolerance of only 2, so a
// faint leftover of a shape would already fail.
constexpr SDL_Color kBackground{30, 34, 40, 255};

// Scales a colour by a light factor and cuts it to bytes. The factor must stay within 0 to 1, or a
// channel may not fit its byte. At 0.906 kTank becomes about (23, 69, 208).
SDL_Color Shaded(Color c, float light) {
  return {static_cast<uint8_t>(c.r * light * 255), static_cast<uint8_t>(c.g * light * 255),
          static_cast<uint8_t>(c.b * light * 255), 255};
}

// A camera looking straight down at a tank at the origin, and a red button with a label
// anchored to the top right corner.
class WindowDrawTest : public DesktopTest {
 protected:
  // The button's pivot and anchor are both the top right corner, 20 pixels inside the window: on
  // 640 x 360 it covers x 460 to 620 and y 280 to 340. The closing Tick draws the scene, so a test
  // may take a shot at once.
  void SetUp() override {
    DesktopTest::SetUp();
    engine::Object& cam = World().CreateObject("Main Camera");
    cam.SetTag(engine::Camera::MAIN_TAG);
    cam.SetPosition({0, 12, 0});
    cam.SetEulerAngles({90, 0, 0});
    camera_ = &cam.Add<engine::Camera>();
    tank_ = &World().CreateObject("Tank");
    tank_->Add<engine::MeshRenderer>().color = kTank;

    engine::Object& canvas = World().CreateObject("Canvas");
    canvas.Add<engine::Canvas>();
    button_ = &World().CreateObject("Button", &canvas);
    auto& rt = button_->Add<engine::RectTransform>();
    rt.SetAnchors({1, 1}, {1, 1});
    rt.pivot = {1, 1};
    rt.anchoredPosition = {-20, -20};
    rt.sizeDelta = {160, 60};
    button_->Add<engine::Image>().color = Color::Red();
    button_->Add<engine::Button>();
    engine::Object& label = World().CreateObject("Label", button_);
    auto& lrt = label.Add<engine::RectTransform>();
    // Anchors from corner to corner with no extra size make the label exactly as large as the
    // button.
    lrt.SetAnchors({0, 0}, {1, 1});
    lrt.sizeDelta = {0, 0};
    auto& text = label.Add<engine::Text>();
    text.text = "<color=#ffffff>FIRE</color>";
    text.fontSize = 40;
    Tick();
  }
  // Worked out anew at each call from the current layout, so it stays right after a resize.
  // TankOnScreen likewise uses the tank's present position, which is why tests read it before and
  // after a move.
  Rect ButtonRect() const { return *button_->Get<engine::RectTransform>()->ScreenRect(); }
  Vec3 TankOnScreen() const { return camera_->WorldToScreenPoint(tank_->Position()); }

  // Borrowed pointers: the world holds the objects, and the fixture must not delete them.
  engine::Camera* camera_ = nullptr;
  engine::Object* tank_ = nullptr;
  engine::Object* button_ = nullptr;
};

TEST_F(WindowDrawTest, TankButtonAndLabelAppearWhereTheSceneProjectsThem) {
  auto shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, WIDTH);
  EXPECT_EQ(shot->h, HEIGHT);
  const Vec3 at = TankOnScreen();
  EXPECT_NEAR(at.x, WIDTH / 2.0f, 1);
  // The expected light on the tank's upward face is 0.6 + 0.4 * sin(50 degrees), about 0.906.
  const SDL_Color top = Shaded(kTank, 0.6f + 0.4f * std::sin(50 * engine::kDeg2Rad));
  EXPECT_TRUE(Near(Pixel(shot.get(), at.x, at.y), top, 30));

  const Rect b = ButtonRect();
  EXPECT_EQ(b, (Rect{WIDTH - 180.0f, HEIGHT - 80.0f, 160, 60}));
  const int red = CountNear(shot.get(), b, {255, 0, 0, 255}, 30);
  // The button has 160 * 60 = 9600 pixels. At least 5760 must stay red and fewer than 3840 may be
  // white, so the label can neither be absent nor cover the button.
  EXPECT_GT(red, static_cast<int>(b.width * b.height * 0.6f));
  const int white = CountNear(shot.get(), b, {255, 255, 255, 255}, 60);
  EXPECT_GT(white, 80);                          // the label's letters
  EXPECT_LT(white, static_cast<int>(b.width * b.height * 0.4f));
  EXPECT_TRUE(Near(Pixel(shot.get(), 20, 20), kBackground, 2));
}

TEST_F(WindowDrawTest, MovingTheTankMovesItsPixels) {
  const Vec3 before = TankOnScreen();
  tank_->SetPosition({3, 0, 0});
  Tick();
  const Vec3 after = TankOnScreen();
  // Makes sure the tank moved far enough that its old centre should show the background; the last
  // check relies on that.
  ASSERT_GT(after.x - before.x, 40);
  auto shot = Shot();
  const SDL_Color top = Shaded(kTank, 0.6f + 0.4f * std::sin(50 * engine::kDeg2Rad));
  EXPECT_TRUE(Near(Pixel(shot.get(), after.x, after.y), top, 30));
  EXPECT_TRUE(Near(Pixel(shot.get(), before.x, before.y), kBackground, 2));
}

TEST_F(WindowDrawTest, HiddenRenderersAndInactiveObjectsAreNotDrawn) {
  const Vec3 at = TankOnScreen();
  tank_->Get<engine::MeshRenderer>()->SetEnabled(false);
  Tick();
  // The temporary surface lives until the whole expression is done, so the raw pointer stays valid
  // while Pixel reads it.
  EXPECT_TRUE(Near(Pixel(Shot().get(), at.x, at.y), kBackground, 2));
  tank_->Get<engine::MeshRenderer>()->SetEnabled(true);
  button_->SetActive(false);
  Tick();
  auto shot = Shot();
  EXPECT_FALSE(Near(Pixel(shot.get(), at.x, at.y), kBackground, 2));
  EXPECT_EQ(CountNear(shot.get(), ButtonRect(), {255, 0, 0, 255}, 30), 0);
}

TEST_F(WindowDrawTest, AMissingShapeOrPictureDrawsMagentaAndIsLoggedOnce) {
  engine::Object& odd = World().CreateObject("Widget9");
  odd.SetPosition({-3, 0, 0});
  odd.Add<engine::MeshRenderer>().mesh = "NoSuchThing";
  engine::Object& pic = World().CreateObject("Pic", button_->Parent());
  auto& rt = pic.Add<engine::RectTransform>();
  rt.SetAnchors({0, 0}, {0, 0});
  rt.pivot = {0, 0};
  rt.anchoredPosition = {10, 10};
  rt.sizeDelta = {50, 50};
  pic.Add<engine::Image>().sprite = {"Zzqx", "Textures/Zzqx"};
  // Three frames meet the missing shape and picture again and again, which is what gives the log
  // counts of 1 below their meaning.
  Tick(3);
  auto shot = Shot();
  const Vec3 at = camera_->WorldToScreenPoint(odd.Position() + Vec3{0, 0.5f, 0});
  EXPECT_TRUE(Near(Pixel(shot.get(), at.x, at.y), {255, 0, 255, 255}, 40));
  // The centre of the picture, which covers 10 to 60 on both axes.
  EXPECT_TRUE(Near(Pixel(shot.get(), 35, 35), {255, 0, 255, 255}, 2));
  EXPECT_EQ(engine::EngineLog::Count("no shape: NoSuchThing"), 1u);
  EXPECT_EQ(engine::EngineLog::Count("no picture: Zzqx"), 1u);
}

TEST_F(WindowDrawTest, ResizingKeepsTheAnchorsAndTheCameraAspect) {
  SDL_SetWindowSize(window_->Sdl(), 800, 400);
  Tick(2);
  ASSERT_EQ(window_->Size(), (Vec2{800, 400}));
  EXPECT_EQ(World().ScreenSize(), (Vec2{800, 400}));
  EXPECT_FLOAT_EQ(camera_->Aspect(), 2.0f);
  auto shot = Shot();
  ASSERT_EQ(shot->w, 800);
  const Rect b = ButtonRect();
  EXPECT_EQ(b, (Rect{800 - 180.0f, 400 - 80.0f, 160, 60}));
  // Five pixels in from the corner keeps the probe away from the label's letters.
  EXPECT_TRUE(Near(Pixel(shot.get(), b.x + 5, b.y + 5), {255, 0, 0, 255}, 30));
  const Vec3 at = TankOnScreen();
  EXPECT_NEAR(at.x, 400, 1);
  EXPECT_FALSE(Near(Pixel(shot.get(), at.x, at.y), kBackground, 2));
}

TEST_F(WindowDrawTest, ScreenshotsArePngFilesOfTheWindow) {
  const std::string file = (data_.Path() / "shot.png").string();
  ASSERT_TRUE(window_->SaveScreenshot(file));
  desktop::SurfacePtr png(IMG_Load(file.c_str()));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->w, WIDTH);
  EXPECT_EQ(png->h, HEIGHT);
  // F12 writes one into the working folder.
  const auto cwd = std::filesystem::current_path();
  // The key's file goes to the working folder, so that is switched to the test's data folder for
  // the one frame that handles the key and put back before anything is checked.
  std::filesystem::current_path(data_.Path());
  PushKey(SDLK_F12, true);
  PushKey(SDLK_F12, false);
  Tick();
  std::filesystem::current_path(cwd);
  int pngs = 0;
  for (const auto& e : std::filesystem::directory_iterator(data_.Path()))
    if (e.path().extension() == ".png" && e.path().filename() != "shot.png") ++pngs;
  EXPECT_EQ(pngs, 1);
}

}  // namespace
}  // namespace t2::test
