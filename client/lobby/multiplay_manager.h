#pragma once
// The online server browser's data, one per lobby scene: the dedicated servers the game API server
// lists, each server's running games and its round trip, refreshed one server after another
// through time-limited one-shot calls.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/api_records.h"
#include "net/messages/game_info.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class MultiplayManager : public t2::engine::Component {
 public:
  using ServerListCallback = std::function<void(const std::vector<ServerInfo>&)>;

  // A silent server ends its call at this limit, so it cannot hold the refresh.
  static constexpr int64_t CALL_TIMEOUT_MSEC = 3000;
  static constexpr int32_t BUFFER_SIZE = 8192;
  static constexpr double LOOP_SECONDS = 5;

  static inline MultiplayManager* Instance = nullptr;
  bool Stop = false;

  // One refresh: the server list, then every server's games, then every server's round trip;
  // `callback` (may be empty) gets the list at the end.
  t2::engine::Routine PingAll(ServerListCallback callback);
  const std::vector<ServerInfo>& GetServerList() const { return _serverInfoList; }
  const std::vector<ioengine::GameInfo>& GetGameInfoList(const ServerInfo& server) const;
  // -1 when no round trip is stored.
  int64_t GetPing(const ServerInfo& server) const;
  void StartGetServerInfo();
  void StopGetServerInfo();
  void InvokeGetServerInfo(ServerListCallback callback);

  static std::string Key(const ServerInfo& server);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "MultiplayManager"; }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  t2::engine::Routine PingLoop();
  t2::engine::Routine AskGames(ServerInfo server);
  t2::engine::Routine MeasurePing(ServerInfo server);

  std::vector<ServerInfo> _serverInfoList;
  std::map<std::string, std::vector<ioengine::GameInfo>> _gameInfos;
  std::map<std::string, int64_t> _pingInfos;
  std::vector<ioengine::GameInfo> _emptyGameInfo;
  t2::engine::TaskId _pingLoop = 0;
};
