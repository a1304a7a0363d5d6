/*
 * Holds the numbers of one unit kind behind a virtual getter and setter for each value. A setter
 * writes straight to its private field without a range check, and the base getter hands that field
 * back, so a plain Stat answers what was last set. Values start at zero, false or empty, and the
 * layer mask override starts absent. As the fields are private, a derived class reaches them only
 * through the base getters and setters.
 */
#pragma once
// The one shape in which simulation, client prediction and unit windows read a unit kind's
// numbers. The base stores plain values; the level-scaled stat of the simulation derives from
// it and answers the getters, so callers always read through the virtual getters.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace ioengine {

// Copying a derived stat into a Stat by value slices it, and the getters then answer from the base
// fields alone; pass it by reference or pointer.
class Stat {
 public:
  Stat() = default;
  // Virtual so that a derived stat can be deleted through a Stat pointer. Declaring it also
  // suppresses the implicit moves, so moving a Stat copies it, name included.
  virtual ~Stat() = default;

  virtual int32_t width() const { return _width; }
  virtual void set_width(int32_t v) { _width = v; }
  virtual int32_t height() const { return _height; }
  virtual void set_height(int32_t v) { _height = v; }
  // Returns a copy, so an override can build the text on the spot and a later set_name does not
  // touch what the caller holds.
  virtual std::string name() const { return _name; }
  virtual void set_name(std::string v) { _name = std::move(v); }
  virtual uint16_t uid() const { return _uid; }
  // A wider argument is narrowed at the call: 65537 would be stored as 1.
  virtual void set_uid(uint16_t v) { _uid = v; }
  virtual uint8_t realm() const { return _realm; }
  virtual void set_realm(uint8_t v) { _realm = v; }
  virtual uint8_t unitType() const { return _unitType; }
  virtual void set_unitType(uint8_t v) { _unitType = v; }
  virtual int32_t hp() const { return _hp; }
  // Signed and unclamped, so a negative value is kept as given.
  virtual void set_hp(int32_t v) { _hp = v; }
  virtual int32_t frontArmor() const { return _frontArmor; }
  virtual void set_frontArmor(int32_t v) { _frontArmor = v; }
  virtual int32_t flankArmor() const { return _flankArmor; }
  virtual void set_flankArmor(int32_t v) { _flankArmor = v; }
  virtual int32_t rearArmor() const { return _rearArmor; }
  virtual void set_rearArmor(int32_t v) { _rearArmor = v; }
  virtual int32_t speed() const { return _speed; }
  virtual void set_speed(int32_t v) { _speed = v; }
  virtual int32_t rotateSpeed() const { return _rotateSpeed; }
  virtual void set_rotateSpeed(int32_t v) { _rotateSpeed = v; }
  virtual uint8_t turretType() const { return _turretType; }
  virtual void set_turretType(uint8_t v) { _turretType = v; }
  virtual uint8_t attackType() const { return _attackType; }
  virtual void set_attackType(uint8_t v) { _attackType = v; }
  virtual int32_t fireAngle() const { return _fireAngle; }
  virtual void set_fireAngle(int32_t v) { _fireAngle = v; }
  virtual int32_t range() const { return _range; }
  virtual void set_range(int32_t v) { _range = v; }
  virtual int32_t cooldown() const { return _cooldown; }
  virtual void set_cooldown(int32_t v) { _cooldown = v; }
  virtual int32_t damage() const { return _damage; }
  virtual void set_damage(int32_t v) { _damage = v; }
  virtual int32_t penetrate() const { return _penetrate; }
  virtual void set_penetrate(int32_t v) { _penetrate = v; }
  virtual int32_t radius() const { return _radius; }
  virtual void set_radius(int32_t v) { _radius = v; }
  virtual int32_t delay() const { return _delay; }
  virtual void set_delay(int32_t v) { _delay = v; }
  virtual int32_t tier() const { return _tier; }
  virtual void set_tier(int32_t v) { _tier = v; }
  virtual bool reverse() const { return _reverse; }
  virtual void set_reverse(bool v) { _reverse = v; }
  virtual bool isPhysics() const { return _isPhysics; }
  virtual void set_isPhysics(bool v) { _isPhysics = v; }
  virtual bool isObstacle() const { return _isObstacle; }
  virtual void set_isObstacle(bool v) { _isObstacle = v; }
  // When present, replaces the unit's side layer bit as its layer mask.
  virtual std::optional<int32_t> overrideLayerMask() const { return _overrideLayerMask; }
  // Passing std::nullopt takes the override away; 0 is a present value and differs from having
  // none.
  virtual void set_overrideLayerMask(std::optional<int32_t> v) { _overrideLayerMask = v; }

 private:
  // The initializers matter because the defaulted constructor would otherwise leave the numbers
  // indeterminate.
  int32_t _width = 0;
  int32_t _height = 0;
  std::string _name;
  uint16_t _uid = 0;
  uint8_t _realm = 0;
  uint8_t _unitType = 0;
  int32_t _hp = 0;
  int32_t _frontArmor = 0;
  int32_t _flankArmor = 0;
  int32_t _rearArmor = 0;
  int32_t _speed = 0;
  int32_t _rotateSpeed = 0;
  uint8_t _turretType = 0;
  uint8_t _attackType = 0;
  int32_t _fireAngle = 0;
  int32_t _range = 0;
  int32_t _cooldown = 0;
  int32_t _damage = 0;
  int32_t _penetrate = 0;
  int32_t _radius = 0;
  int32_t _delay = 0;
  int32_t _tier = 0;
  bool _reverse = false;
  bool _isPhysics = false;
  bool _isObstacle = false;
  std::optional<int32_t> _overrideLayerMask;
};

}  // namespace ioengine
