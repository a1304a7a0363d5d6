#pragma once
// The base of every unit presenter: buffers the unit's server states, shows other units 100 ms
// behind the server clock estimate by interpolating between the two states that bracket it,
// predicts the own unit from the sticks and reconciles the prediction with the server's states.
#include <cstdint>
#include <string>
#include <vector>

#include "client/battle/ring_buffer.h"
#include "client/battle/unit_update.h"
#include "net/messages/unit.h"
#include "net/messages/user.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {
class Object;
class Renderer;
}  // namespace t2::engine

class UnitController : public t2::engine::Component {
 public:
  using Vec3 = t2::engine::Vec3;
  using Quat = t2::engine::Quat;

  static constexpr float POS_COMPARE = 0.5f;
  static constexpr float CORRECTION_PER = 0.1f;
  static constexpr int HP_DIE = 0;
  static constexpr int HP_ALIVE = 2;
  // Past the newest buffered state a unit moves on for this long, then holds still.
  static constexpr int64_t MAX_EXTRAPOLATION_MS = 250;
  // About six seconds of snapshots; interpolation keeps far fewer.
  static constexpr size_t MAX_UNIT_UPDATES = 64;
  // Several seconds of predicted frames at high frame rates.
  static constexpr size_t MAX_LOCAL_UPDATES = 512;

  using UnitUpdates = RingBuffer<UnitUpdate, MAX_UNIT_UPDATES>;
  using LocalUpdates = RingBuffer<LocalUpdate, MAX_LOCAL_UPDATES>;

  virtual int32_t Id() const { return _id; }
  virtual uint16_t Uid() const { return _uid; }
  virtual uint8_t Side() const { return _side; }
  // Map units of the hull's world position, halves to even.
  virtual int32_t X() const;
  virtual int32_t Y() const;
  virtual int32_t Direction() const;
  virtual int32_t TurretDirection() const { return Direction(); }
  virtual int32_t State() const { return _stateBits; }
  virtual void State(int32_t state) { _stateBits = state; }

  virtual void Init(const ioengine::Unit& unit, const ioengine::User* user);
  virtual void UpdateUnit();
  virtual void UpdateMyUnit();
  virtual void ProcessAction(const ioengine::Action&) {}
  virtual void ProcessGame(uint32_t seq, const ioengine::Unit& unit, int64_t timestamp);
  virtual void ProcessUpdate(const std::vector<int32_t>&) {}
  // Predicts one frame of the own unit; may report a still-coasting vehicle as moving.
  virtual void SetInput(uint32_t seq, bool& moveDown, uint16_t moveDirection, uint8_t attackId, bool attackDown,
                        uint16_t attackDirection, uint8_t attackMagnitude);
  virtual void DestroySelf();
  virtual void Die() {}
  virtual void Hit(Vec3) {}
  virtual void SetName(const std::string& name) { _name = name; }
  virtual void Set(const UnitUpdate& update);
  virtual void Lerp(const UnitUpdate& base, const UnitUpdate& next, float ratio);
  virtual int CheckHp(const UnitUpdate& update);
  virtual void Show(bool show);

  bool ClientPrediction() const { return _clientPrediction; }
  bool IsMe() const { return _me; }
  uint16_t Hp() const { return _hp; }
  bool Shown() const { return _show; }
  const std::string& Name() const { return _name; }
  const UnitUpdates& GetUnitUpdates() const { return _unitUpdates; }
  const LocalUpdates& GetLocalUpdates() const { return _localUpdates; }
  Vec3 Velocity() const { return _velocity; }
  Vec3 Correction() const { return _correction; }
  float Speed() const { return _speed; }
  float RotateSpeed() const { return _rotateSpeed; }
  bool Reversable() const { return _reversable; }

  // Index of the last state at or before renderTs that has a later one; -1 when none.
  int GetBaseUpdate(int64_t renderTs) const;
  // Turns `current` toward `target` about the vertical axis by at most maxStep degrees, the
  // shorter way round.
  static Quat Rotate(Quat current, Quat target, float maxStep);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

  t2::engine::Object& Tr() const { return Owner(); }
  // Server clock − render delay; false before the first snapshot or without a session.
  static bool RenderTimestamp(int64_t& renderTs);
  static bool SessionDestroyed();
  // The time ratio of renderTs between state i and state i + 1; 1 for equal timestamps.
  float RatioAt(int i, int64_t renderTs) const;
  // Moves on by the last interpolated frame's motion while within the cap past the newest state.
  void Extrapolate(int64_t renderTs);
  bool CanExtrapolate(int64_t renderTs) const;
  // Drops the i oldest states, so state i becomes the oldest.
  void DropUpdates(int i);
  // Records the own unit's pose of this frame under `seq`.
  void RecordLocalUpdate(uint32_t seq, Quat turret);
  // Moves the transform and the unit's body in the local collision map together.
  void MoveBy(Vec3 delta);
  // Level-scaled speeds of the own unit's stat.
  void ReadOwnStat(const ioengine::Unit& unit, const ioengine::User* user);
  void CollectRenderers();
  void SetRenderers(bool on);

  int32_t _id = 0;
  uint16_t _uid = 0;
  uint8_t _side = 0;
  uint16_t _hp = 0;
  int32_t _stateBits = 0;
  bool _me = false;
  bool _clientPrediction = false;
  bool _show = false;
  std::string _name;
  UnitUpdates _unitUpdates;
  LocalUpdates _localUpdates;
  Vec3 _velocity;
  float _angularVelocity = 0;
  float _speed = 0;
  float _rotateSpeed = 0;
  bool _reversable = false;
  Vec3 _correction;
  std::vector<t2::engine::Handle<t2::engine::Renderer>> _renderers;
};
