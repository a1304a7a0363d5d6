#pragma once
// The base of every unit presenter, with the operations the session and the view bridge call.
// This body places the unit in Init, buffers the snapshot states and answers the pose that game
// requests carry; interpolation, prediction and reconciliation come with the presenters.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "client/battle/unit_update.h"
#include "net/messages/unit.h"
#include "net/messages/user.h"
#include "platform/engine/component.h"

class UnitController : public t2::engine::Component {
 public:
  static constexpr float POS_COMPARE = 0.5f;
  static constexpr float CORRECTION_PER = 0.1f;
  static constexpr int HP_DIE = 0;
  static constexpr int HP_ALIVE = 2;
  static constexpr size_t MAX_BUFFERED = 64;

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
  bool ClientPrediction() const { return _clientPrediction; }

  virtual void Init(const ioengine::Unit& unit, const ioengine::User* user);
  virtual void UpdateUnit() {}
  virtual void UpdateMyUnit() {}
  virtual void ProcessAction(const ioengine::Action&) {}
  virtual void ProcessGame(uint32_t seq, const ioengine::Unit& unit, int64_t timestamp);
  virtual void ProcessUpdate(const std::vector<int32_t>&) {}
  // Predicts one frame of the own unit; may report a still-coasting vehicle as moving.
  virtual void SetInput(uint32_t, bool&, uint16_t, uint8_t, bool, uint16_t, uint8_t) {}
  virtual void DestroySelf();
  virtual void Die() {}
  virtual void Hit(t2::engine::Vec3) {}
  virtual void SetName(const std::string& name) { _name = name; }
  virtual void Set(const UnitUpdate&) {}
  virtual void Lerp(const UnitUpdate&, const UnitUpdate&, float) {}
  virtual int CheckHp(const UnitUpdate& update);
  virtual void Show(bool show) { _show = show; }

  bool IsMe() const { return _me; }
  uint16_t Hp() const { return _hp; }
  const std::string& Name() const { return _name; }
  const std::deque<UnitUpdate>& UnitUpdates() const { return _unitUpdates; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  int32_t _id = 0;
  uint16_t _uid = 0;
  uint8_t _side = 0;
  uint16_t _hp = 0;
  int32_t _stateBits = 0;
  bool _me = false;
  bool _clientPrediction = false;
  bool _show = false;
  std::string _name;
  std::deque<UnitUpdate> _unitUpdates;
  std::deque<LocalUpdate> _localUpdates;
};
