#pragma once
// The pooled view of an arcing shell: it climbs above the straight line to the ground target and
// falls on it in the shared flight time, then shows its impact with the blast sound.
#include <cstdint>
#include <string>
#include <vector>

#include "client/battle/projectile_controller.h"

namespace t2::engine {
class MeshRenderer;
class Object;
}  // namespace t2::engine

class BallisticController : public ProjectileController {
 public:
  enum class TYPE : int32_t { GRENADE = 0, MORTAR = 1, HOWITZER = 2, HALF = 3 };
  static constexpr double RELEASE_DELAY = 1.0;

  BallisticController() = default;
  explicit BallisticController(TYPE type) : _type(type) {}
  BallisticController(const BallisticController& o) : ProjectileController(o), _type(o._type) {}

  void Init(t2::engine::Vec3 firePos, t2::engine::Vec3 dest, float elapsed, int32_t targetId, bool hit) override;
  virtual void Explode();

  // The arc's extra height factor: a peak of k / 4 units above the straight line.
  static float ArcFactor(TYPE type);
  // The point at flight fraction t.
  static t2::engine::Vec3 ArcPoint(t2::engine::Vec3 firePos, t2::engine::Vec3 dest, float k, float t);

  TYPE Type() const { return _type; }
  bool Exploded() const { return _exploded; }
  const std::string* DebrisName() const { return _debrisParticle; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnDisabled() override { CancelTasks(); }

 private:
  void ShowRenderers(bool on);

  TYPE _type = TYPE::MORTAR;
  t2::engine::ObjectRef _tr;
  const std::string* _debrisParticle = nullptr;
  t2::engine::Vec3 _firePos;
  t2::engine::Vec3 _dest;
  double _startTime = 0;
  double _endTime = 0;
  bool _exploded = true;
  t2::engine::Handle<t2::engine::ParticleSystem> _whiteSmoke;
  std::vector<t2::engine::Handle<t2::engine::MeshRenderer>> _renderers;
};
