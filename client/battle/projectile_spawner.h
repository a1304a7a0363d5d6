#pragma once
// The fire point's shot maker: turns a unit's attack action into one, three or five pooled
// projectiles of the action's template, with the weapon's firing sound.
#include <cstdint>
#include <string>

#include "net/messages/unit.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/routine.h"

class ProjectileSpawner : public t2::engine::Component {
 public:
  enum class TYPE : int32_t { GUN = 0, GUN3 = 1, GUN5 = 2, CANNON = 3, HOWITZER = 4, ROCKET = 5 };
  static constexpr double BURST_INTERVAL = 0.05;  // seconds between the shots of a burst

  ProjectileSpawner() = default;
  explicit ProjectileSpawner(TYPE type) : _type(type) {}
  ProjectileSpawner(const ProjectileSpawner& o) : Component(o), _type(o._type) {}
  // Only from a template (a kept copy set back), whose burst fields are never set.
  ProjectileSpawner& operator=(const ProjectileSpawner&) = default;

  // Fires the action's projectiles from the fire point and plays the weapon's sound.
  void Spawn(t2::engine::Object& tr, t2::engine::Object& fireTr, const ioengine::Action& action);
  // The template for an attack type; types outside the table are logged.
  static const std::string& GetProjectileName(uint16_t attackType);
  bool IsRandomDest() const;
  // The spawner a weapon's fire point carries: automatic guns fire five, shotguns three.
  static TYPE TypeFor(uint8_t attackType);
  // How many shots one action fires.
  int BurstSize() const;

  TYPE Type() const { return _type; }
  void SetType(TYPE type) { _type = type; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 private:
  // The later shots of a burst keep the burst's own unit, fire point and action, so that a newer
  // action does not steal them.
  t2::engine::Routine Burst(t2::engine::ObjectRef tr, t2::engine::ObjectRef fireTr, ioengine::Action action,
                            int more);
  void PlaySound(t2::engine::Vec3 position) const;

  TYPE _type = TYPE::GUN;
  t2::engine::ObjectRef _tr;
  t2::engine::ObjectRef _fireTr;
  ioengine::Action _action;
};

class ProjectileSpawnerUtil {
 public:
  static constexpr float SPREAD = 0.1f;  // radians either side

  // One projectile from the fire point toward the action's target (spread when asked).
  static void Spawn(t2::engine::Object& tr, t2::engine::Object& fireTr, const ioengine::Action& action,
                    const std::string& name, bool randomDest);
  // The target at fire height, its ground angle turned by a random amount within the spread.
  static t2::engine::Vec3 getDest(t2::engine::Vec3 unitPos, t2::engine::Vec3 firePos, const ioengine::Action& action);
  static t2::engine::Vec3 SetByRotation(t2::engine::Vec3 position, float rotation, float magnitude);
};
