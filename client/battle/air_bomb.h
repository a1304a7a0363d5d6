#pragma once
// The air-strike view: a smoke marker thrown onto the strike point, a nation's aircraft passing
// over it, its bomb falling and the blast, on one timeline from Init.
#include <cstdint>
#include <string>
#include <vector>

#include "net/zorvo/stat_enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {
class ParticleSystem;
}
class ThrowerController;

class AirBomb : public t2::engine::Component {
 public:
  static constexpr float SMOKE_THROW_TIME = 1.0f;
  static constexpr double BOMB_START_TIME = 2.0;
  static constexpr double EXPLOSION_TIME = 3.0;
  static constexpr double END_TIME = 5.0;
  static constexpr float FLIGHT_HEIGHT = 5;
  static constexpr float FLIGHT_REACH = 30;  // the aircraft comes from and goes this far away
  static constexpr float GROUND_HEIGHT = 0.1f;
  static constexpr float BOMB_DROP = 0.1f;  // the bomb leaves this far below the aircraft
  static inline const std::string DIRTY_SMOKE = "DirtySmoke";

  AirBomb() = default;
  AirBomb(const AirBomb& o) : Component(o) {}

  // The template stands at the strike point; unitPos is the firing unit's position.
  void Init(zorvo::NATION nation, uint8_t side, t2::engine::Vec3 unitPos);

  // The nation's aircraft model in use; null for a nation without one (the bomb still drops).
  t2::engine::Object* Fighter() const { return _fighterObj.Get(); }
  t2::engine::Object* Bomb() const { return _bombTr.Get(); }
  bool Exploded() const { return _exploded; }
  bool BombsAway() const { return _bombsAway; }
  bool Inited() const { return _inited; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnDisabled() override { _inited = false; }

 private:
  void FlyFighter(double e);
  void DropBomb(double e);
  void Blast();
  void PlayParticles(bool play);

  t2::engine::ObjectRef _tr;
  t2::engine::ObjectRef _fighterTr;
  t2::engine::ObjectRef _bombTr;
  t2::engine::ObjectRef _U, _G, _S;
  t2::engine::ObjectRef _fighterObj;
  t2::engine::Handle<ThrowerController> _smoke;
  std::vector<t2::engine::Handle<t2::engine::ParticleSystem>> _particles;
  double _startTime = 0;
  bool _exploded = false;
  bool _bombsAway = false;
  bool _fighterShown = false;
  t2::engine::Vec3 _start, _mid, _end;
  t2::engine::Vec3 _bombStart;
  bool _inited = false;
  bool _particleStarted = false;
};
