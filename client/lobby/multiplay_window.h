#pragma once
// The online server browser popup "MultiplayWindow": a tab per server region with a row per
// running game (MultiplayRoom: side counts and the server's round trip); a row joins its game.
// Opened after an online battle, it first claims that battle's tokens.
#include <memory>
#include <string>
#include <vector>

#include "data/api_records.h"
#include "data/envelope.h"
#include "net/messages/game_info.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class MultiplayRoom : public t2::engine::Component {
 public:
  static constexpr double UPDATE_INTERVAL = 5.0;

  void Init(const ServerInfo& serverInfo, const ioengine::GameInfo& gameInfo);
  void OnClick();
  const ServerInfo& Server() const { return _serverInfo; }
  const ioengine::GameInfo& Game() const { return _gameInfo; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "MultiplayRoom"; }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void SetGameInfo();

  ServerInfo _serverInfo;
  ioengine::GameInfo _gameInfo;
  bool _hasServer = false;
  bool _hasGame = false;
  double _lastUpdateTime = 0;
};

class MultiplayWindow : public t2::engine::Component {
 public:
  t2::engine::ObjectRef pfRoomElement;
  int32_t LastSelected = -1;

  void OnSelect(int32_t index);
  void OnClose();
  void OnClick() {}
  void GetServerInfoCallback(const std::vector<ServerInfo>& serverInfoList);
  // The panel's "Viewport/Content" for a region, or null when the region has no panel.
  t2::engine::Object* GetParentSVList(const std::string& region) const;

  std::unique_ptr<t2::engine::Component> Clone() const override;
  std::string TypeName() const override { return "MultiplayWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  void CallbackMultiplayEnd(TransportResult result, const std::string& text);
  // The reward popup closed: the header shows the new balances.
  static void CallbackRewardWindow();

  std::vector<t2::engine::ObjectRef> _svList;
  std::vector<t2::engine::ObjectRef> _tabNameList;
  int32_t _flag = 0;
};

namespace multiplay_windows {
// The regions with a panel, in tab order.
const std::vector<std::string>& Regions();
t2::engine::Object* MultiplayTemplate();
}  // namespace multiplay_windows
