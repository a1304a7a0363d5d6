#pragma once
// Screen-space labels that follow a unit: hp, level and (vehicles, bunkers) name, cooldown ring
// and badges, coloured for the own unit, the own side and the other side. Children of "Canvas",
// drawn behind the rest of the HUD.
#include <string>

#include "net/zorvo/game_enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {
class Camera;
class Image;
class Object;
class RectTransform;
class Text;
}  // namespace t2::engine
class UnitController;

// What every label shares: the hp fill, the level badge, the following and the placing.
class UnitLabel : public t2::engine::Component {
 public:
  void SetHp(float fraction);
  // Places the label at `world` plus the side offset on z.
  void SetWorldToCanvas(t2::engine::Vec3 world);
  void DestroySelf();
  bool IsUp() const { return _up; }
  // Screen pixels of a world point as labels place it: behind the camera lies off screen.
  static t2::engine::Vec3 ToScreen(t2::engine::Vec3 world);
  t2::engine::Vec3 PlaceOnScreen(t2::engine::Vec3 world);

 protected:
  virtual float ZOffset() const = 0;
  void OnCreated() override;
  void OnLateFrame() override;
  // Follows `unit`, places, sets the level and the colours; `mine`: the player's own unit.
  void InitBase(t2::engine::Object& unit, int id, zorvo::SIDE side, int level, t2::engine::Color my,
                t2::engine::Color our, t2::engine::Color opp);
  virtual void AfterPlace() {}
  t2::engine::Color SideColor() const { return _color; }

  t2::engine::Handle<t2::engine::Image> _hp, _levelBg, _bg;
  t2::engine::Handle<t2::engine::Text> _level;
  t2::engine::Handle<t2::engine::RectTransform> _rectTr;
  t2::engine::Handle<t2::engine::Camera> _cam;
  t2::engine::ObjectRef _objTr;
  t2::engine::Color _color;
  bool _up = false;
  bool _me = false;
};

// Bunkers and repair tents.
class UnitView : public UnitLabel {
 public:
  static constexpr t2::engine::Color MyColor{0 / 255.f, 212 / 255.f, 0 / 255.f, 1};
  static constexpr t2::engine::Color OurColor{0 / 255.f, 212 / 255.f, 255 / 255.f, 1};
  static constexpr t2::engine::Color OppColor{212 / 255.f, 0 / 255.f, 0 / 255.f, 1};

  void Init(t2::engine::Object& unit, int id, zorvo::UID uid, const std::string& name, zorvo::SIDE side, int level);
  void Show(bool show);
  void SetName(const std::string& name);
  void SetCooldown(float fraction);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  float ZOffset() const override { return _up ? 1.0f : -1.0f; }
};

// Vehicles: also the reload ring and the conceal and engine-fire badges.
class UnitView2 : public UnitLabel {
 public:
  static constexpr t2::engine::Color MyColor{2 / 255.f, 205 / 255.f, 12 / 255.f, 1};
  static constexpr t2::engine::Color OurColor{0 / 255.f, 212 / 255.f, 255 / 255.f, 1};
  static constexpr t2::engine::Color OppColor{202 / 255.f, 13 / 255.f, 27 / 255.f, 1};

  void Init(t2::engine::Object& unit, int id, zorvo::UID uid, const std::string& name, zorvo::SIDE side, int level);
  void Show(bool show);
  void SetName(const std::string& name);
  // Own unit only: the ring shows while reloading (not enabled), with `fraction` filled.
  void SetCooldown(float fraction, bool enabled);
  void ShowCooldown(bool show);
  void ShowConceal(bool show);
  void ShowEngineFire(bool show);
  bool Me() const { return _me; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  float ZOffset() const override { return _up ? 1.0f : -1.0f; }
  void OnCreated() override;
  void AfterPlace() override;

 private:
  t2::engine::Vec2 _concealLocalPos, _engineFireLocalPos;
};

// Infantry squads.
class HpBar : public UnitLabel {
 public:
  static constexpr t2::engine::Color MyColor = UnitView2::MyColor;
  static constexpr t2::engine::Color OurColor = UnitView2::OurColor;
  static constexpr t2::engine::Color OppColor = UnitView2::OppColor;

  void Init(t2::engine::Object& unit, int id, zorvo::UID uid, zorvo::SIDE side, int level);
  void Show(bool show);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  float ZOffset() const override { return _up ? 0.7f : -0.7f; }
};
