#pragma once
// The battle scene's session: owns the client endpoint, joins and starts, samples the sticks
// every frame, sends one game request per 50 ms step once the first snapshot has arrived,
// decodes every reply and dispatches it to the view bridge and the unit presenters, keeps the
// server clock estimate and measures ping and round trip.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/battle/game_input.h"
#include "client/battle/ring_buffer.h"
#include "platform/engine/scene_singleton.h"
#include "net/byte_stream.h"
#include "net/fixed_updater.h"
#include "net/io_client.h"
#include "net/messages.h"
#include "platform/engine/handle.h"

class Joystick;
class SkillJoystick;
class UnitController;

class GameManager : public SceneSingleton<GameManager> {
 public:
  enum class STATE { JOIN = 0, JOINING = 1, START = 2, STARTING = 3, GAME = 4, END = 5, DESTROY = 6 };

  static constexpr int64_t RENDER_DELAY = 100;
  // Unanswered requests kept for the round-trip display (about 13 s of them); older ones drop.
  static constexpr size_t RTT_QUEUE_SIZE = 256;
  static constexpr uint16_t NO_DIRECTION = 65535;

  // (x, y) to centidegrees counter-clockwise from +x; 65535 for a zero vector.
  static uint16_t ToDirection(float x, float y);
  // Half a turn; "none" (above 36000) stays.
  static uint16_t ReverseDirection(uint16_t direction);

  // Scene wiring of the four sticks; a skill stick may be absent.
  void SetSticks(Joystick* left, Joystick* right, SkillJoystick* skill1, SkillJoystick* skill2);
  Joystick* LeftJoystick() const;
  Joystick* RightJoystick() const;
  SkillJoystick* SkillJoystick1() const;
  SkillJoystick* SkillJoystick2() const;

  UnitController* GetUnitCtrl(int32_t unitId) const;
  int64_t CurrentServerTimestamp() const;
  // The own unit is gone and lives remain: the next step asks for a new unit. Only in GAME.
  void SetRespawn();

  int32_t MyId() const { return _myId; }
  uint8_t MySide() const { return _mySide; }
  bool IsDestroyed() const { return _state == STATE::DESTROY; }
  int64_t RenderDelay() const { return _renderDelay; }
  int64_t GameStart() const { return _gameStart; }
  int64_t FirstServerTimestamp() const { return _firstServerTimestamp; }
  STATE State() const { return _state; }
  uint32_t Seq() const { return _seq; }
  int32_t Frame() const { return _frame; }
  UnitController* MyUnit() const;
  size_t PresenterCount() const { return _unitMap.size(); }
  std::vector<int32_t> PresenterIds() const;
  size_t PendingInputs() const { return _inputManager.Pending(); }
  size_t RttQueueLength() const { return _debugTimeQueue.size(); }

  // The endpoint callbacks.
  std::span<IPacket* const> OnRequest();
  void OnRequestEnd() { _reqList.clear(); }
  void OnResponse(std::span<const uint8_t> buf, ByteReader& reader);

  // One sampled frame: predicted by the own presenter, then stored for the next request.
  void SetInput(uint16_t moveDirection, bool moveDown, uint8_t attackId, bool attackDown, uint16_t attackDirection,
                uint8_t attackMagnitude, bool reverse);

  std::unique_ptr<t2::engine::Component> Clone() const override { return std::make_unique<GameManager>(); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnFixedStep() override;
  void OnDestroyed() override { DestroySelf(); }
  void OnApplicationQuit() override { DestroySelf(); }

 private:
  // Reused decoded messages of one kind: each step hands them out again, emptied.
  template <class T>
  struct Slots {
    std::vector<std::unique_ptr<T>> items;
    size_t used = 0;
    T& Next();
  };

  void MyFixedUpdate();
  void SetInputs();
  void FillGameRequest(UnitController& me);
  void ProcessResponse();
  void Dispatch(IPacket& message);
  void ProcessUnits(uint32_t seq, const std::vector<ioengine::Unit>& units, int64_t timestamp);
  void DestroyUnit(int32_t id);
  void PrintDebugRTT(uint32_t seq);
  void Fail(int32_t code, const std::string& text);
  void DestroySelf();
  void ResetSlots();
  template <class T>
  void Decode(Slots<T>& slots, ByteReader& reader);

  t2::engine::Handle<Joystick> _leftJoystick;
  t2::engine::Handle<Joystick> _rightJoystick;
  t2::engine::Handle<SkillJoystick> _skillJoystick1;
  t2::engine::Handle<SkillJoystick> _skillJoystick2;

  ioengine::JoinRequest _joinReq;
  ioengine::StartRequest _startReq;
  ioengine::GameRequest _gameReq;
  ioengine::PingMessage _pingMsg;
  std::vector<IPacket*> _reqList;
  std::vector<IPacket*> _resList;

  Slots<ioengine::JoinResponse> _joinRes;
  Slots<ioengine::StartResponse> _startRes;
  Slots<ioengine::GameResponse> _gameRes;
  Slots<ioengine::UpdateResponse> _updateRes;
  Slots<ioengine::UserEvent> _userEvents;
  Slots<ioengine::GameEndEvent> _gameEndEvents;
  Slots<ioengine::GameDestroyEvent> _gameDestroyEvents;
  Slots<ioengine::MissionEvent> _missionEvents;
  Slots<ioengine::UserStatEvent> _userStatEvents;
  Slots<ioengine::ErrorEvent> _errorEvents;
  ioengine::ErrorEvent _localError;

  uint32_t _seq = 0;
  bool _sendPing = true;
  int32_t _frame = 0;
  // Snapshots dispatched so far; a unit's entry holds the last one that listed it.
  int64_t _snapshotCount = 0;
  std::map<int32_t, int64_t> _frameMap;
  std::map<int32_t, t2::engine::Handle<UnitController>> _unitMap;
  // Entries of units gone, for those that come next: a new unit id allocates nothing.
  std::vector<std::map<int32_t, int64_t>::node_type> _spareFrameEntries;
  std::vector<std::map<int32_t, t2::engine::Handle<UnitController>>::node_type> _spareUnitEntries;
  std::map<int32_t, ioengine::User> _userMap;
  std::vector<int32_t> _missing;

  std::unique_ptr<IoClient> _ioClient;
  int64_t _firstServerTimestamp = -1;
  int64_t _gameStart = -1;
  int64_t _renderDelay = RENDER_DELAY;
  STATE _state = STATE::JOIN;
  GameInputManager _inputManager;
  FixedUpdater _fixedUpdater{20.0f};
  t2::engine::Handle<UnitController> _myUnit;
  // Requests sent and when, for the round-trip display; a ring, as a queue's blocks come and go.
  RingBuffer<std::pair<uint32_t, int64_t>, RTT_QUEUE_SIZE> _debugTimeQueue;

  int32_t _myId = 0;
  uint8_t _mySide = 0;
};
