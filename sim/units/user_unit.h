#pragma once
// A player's body: queues the player's input frames, takes them through the jitter buffer,
// moves by the client's predicted pose or by the server's driving model, and fires its main
// weapon (auto, single shot on release, ballistic at an aimed point) through a fire cone.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/units/base_unit.h"
#include "sim/units/input_jitter_buffer.h"
#include "sim/units/unit_motion.h"

class UserUnit : public BaseUnit {
 public:
  static constexpr int32_t MAX_MAGNITUDE = UnitMotion::MAX_MAGNITUDE;
  static constexpr int32_t SKILL_DEAD_ZONE = UnitMotion::SKILL_DEAD_ZONE;

  UserUnit();
  ~UserUnit() override;

  using BaseUnit::Init;
  bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
            uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
            UnitGame& game, t2::Physics& physics, t2::TileMap& tileMap) override;

  void Update() override;
  bool IsUser() const override { return true; }
  UserUnit* AsUser() override { return this; }
  const std::string& UserId() const override { return _userId; }
  void SetUserId(const std::string& userId) override { _userId = userId; }
  int32_t PeerKey() const override { return _peerKey; }
  void SetPeerKey(int32_t peerKey) override { _peerKey = peerKey; }
  uint32_t Seq() const override { return _seq; }

  // Queues one input frame of the player (one per game request).
  void SetInput(uint32_t seq, uint16_t moveDirection, uint8_t moveDown, uint8_t attackId, uint8_t attackDown,
                uint16_t attackDirection, uint8_t attackMagnitude, int16_t x, int16_t y, uint16_t direction,
                uint16_t turretDirection, uint8_t clientPrediction);

  virtual void DoUpdate(const std::vector<int32_t>& /*userData*/) {}
  virtual bool CanRotateTurretByAttackDirection(int32_t /*attackId*/) const { return false; }
  virtual bool CanRotateHullAttackDirection(int32_t /*attackId*/) const { return false; }
  virtual bool ForceStop() const { return false; }
  virtual int32_t Speed() const;
  virtual int32_t Accel() const { return _accel; }
  virtual void DoAttack(int64_t& lastAttack, uint8_t attackType, int32_t fireAngle, int32_t range,
                        int32_t cooldown, int32_t damage, int32_t penetrate, int32_t radius, int32_t delay);
  virtual void DoSkill() {}
  // True for a unit that blocks this one's move into its tile.
  virtual bool NotEmptyUnitFilter(const t2::Unit& /*unit*/) const { return true; }

  const InputJitterBuffer& Inputs() const { return _inputs; }
  int32_t CurSpeed() const { return _curSpeed; }
  bool LastReverseDown() const { return _lastReverseDown; }

 protected:
  void Detach() override;
  void GetInput();
  void UpdateMove();
  void UpdateMoveByClient();
  void UpdateMoveByServer();
  void UpdateAttack();

  // Fires while held, after `delay` from the press.
  void AttackAuto(int64_t& lastAttack, uint8_t attackType, int32_t rotation, int32_t fireAngle, int32_t range,
                  int32_t cooldown, int32_t damage, int32_t penetrate, int32_t radius, int32_t delay);
  // Fires on release; a stick pulled back to its centre before release cancels.
  void AttackSingle(int64_t& lastAttack, uint8_t attackType, int32_t rotation, int32_t fireAngle,
                    int32_t range, int32_t cooldown, int32_t damage, int32_t penetrate, int32_t radius);
  // Lands on the aimed point on release.
  void AttackBallistic(int64_t& lastAttack, uint8_t attackType, int32_t rotation, int32_t range,
                       int32_t cooldown, int32_t damage, int32_t penetrate, int32_t radius);
  // Resolves one auto or single shot through the fire cone and queues its hit.
  void FireShot(uint8_t attackType, int32_t rotation, int32_t fireAngle, int32_t range, int32_t damage,
                int32_t penetrate, int32_t radius);
  // The unit or obstacle the cone meets (null for none) and the hit point.
  t2::Unit* GetEnemyByFireAngle(int32_t rotation, int32_t range, int32_t fireAngle, t2::Vector& hitPoint);

  bool JustPressed() const { return _attackDown && !_attackDownOld; }
  bool JustReleased() const { return !_attackDown && _attackDownOld; }
  // Released with both the previous tick's direction and the held direction valid.
  bool ReleasedAtAim() const;
  // Own position plus the aimed distance along the previous tick's direction.
  t2::Vector AimPoint(int32_t range) const;

  InputJitterBuffer _inputs;
  UserInput _frame;
  uint32_t _inputSeq = 0;
  bool _moveDown = false;
  int32_t _moveDirection = UnitMotion::INVALID_DIRECTION;
  t2::Vector _inputPos;
  uint16_t _inputDirection = 0;
  uint16_t _inputTurretDirection = 0;
  int32_t _attackId = 0;
  bool _attackDown = false;
  int32_t _attackDirection = UnitMotion::INVALID_DIRECTION;
  int32_t _attackMagnitude = 0;
  bool _clientPrediction = false;
  int32_t _attackIdOld = 0;
  bool _attackDownOld = false;
  int32_t _attackDirectionOld = UnitMotion::INVALID_DIRECTION;
  int32_t _rotationOld = 0;
  int32_t _turretRotationOld = 0;
  int32_t _attackDirectionHistory = UnitMotion::INVALID_DIRECTION;
  int32_t _attackMagnitudeHistory = 0;
  int64_t _attackDownStartTime = 0;
  int32_t _accel = 0;
  int32_t _curSpeed = 0;
  bool _lastReverseDown = false;
  uint32_t _seq = 0;
  std::string _userId;
  int32_t _peerKey = -1;
  t2::Vector _oldPos;
  // A flood is logged once, until the queue takes frames again.
  bool _inputOverflowLogged = false;
  // Shared ray ends of the fire cone: cone queries run one at a time on the game thread.
  static std::array<t2::Vector, UnitMotion::FIRE_CONE_RAYS> _lineEnds;

};
