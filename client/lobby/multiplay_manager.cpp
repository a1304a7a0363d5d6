/*
 * Refreshes what the lobby knows about the game servers through chained coroutines: PingAll
 * fetches the list over HTTP, then awaits AskGames and MeasurePing for one server at a time. Their
 * results land in two maps keyed by host and port, which the getters read without waiting, so a
 * caller may see values from an earlier refresh. StartGetServerInfo repeats the pass in PingLoop,
 * while InvokeGetServerInfo runs a single pass as its own task.
 */
#include "client/lobby/multiplay_manager.h"

#include "backend/helper.h"
#include "backend/http_request.h"
#include "client/lobby/windows/window_kit.h"
#include "core/util.h"
#include "data/game_server_api.h"
#include "net/api.h"
#include "net/log.h"
#include "net/message_type.h"
#include "net/messages/game_info_list.h"
#include "net/messages/ping.h"
#include "platform/engine/routine.h"

#include "client/lobby/engine_names.h"

void MultiplayManager::OnCreated() { Instance = this; }

void MultiplayManager::OnDestroyed() {
  StopGetServerInfo();
  // Cleared only when it still points here, so a manager created in the meantime keeps its
  // registration.
  if (Instance == this) Instance = nullptr;
}

std::string MultiplayManager::Key(const ServerInfo& server) { return server.Host + ":" + std::to_string(server.Port); }

const std::vector<ioengine::GameInfo>& MultiplayManager::GetGameInfoList(const ServerInfo& server) const {
  auto it = _gameInfos.find(Key(server));
  return it == _gameInfos.end() ? _emptyGameInfo : it->second;
}

int64_t MultiplayManager::GetPing(const ServerInfo& server) const {
  auto it = _pingInfos.find(Key(server));
  return it == _pingInfos.end() ? -1 : it->second;
}

Routine MultiplayManager::PingAll(ServerListCallback callback) {
  PutServerInfoListReq req;
  req.Type = 1;
  req.Version = 1;
  co_await HttpRequest::Call(req, [this](TransportResult result, const std::string& body) {
    // A failed fetch leaves the previous list in place; the pass then goes on with it, and the
    // callback receives it.
    if (result != TransportResult::Success) {
      Log::Error("error PutServerInfoList: " + std::string(Name(result)));
      return;
    }
    if (auto ack = window_kit::Parsed<PutServerInfoListAck>(body, "error PutServerInfoList"))
      _serverInfoList = std::move(ack->ServerInfoList);
  });
  // The loops walk a copy because every co_await gives up the frame, and another PingAll could
  // replace _serverInfoList while a reference into it is in use.
  const std::vector<ServerInfo> servers = _serverInfoList;
  for (const ServerInfo& server : servers) co_await AskGames(server);
  for (const ServerInfo& server : servers) co_await MeasurePing(server);
  if (callback) callback(_serverInfoList);
}

Routine MultiplayManager::AskGames(ServerInfo server) {
  ioengine::GameInfoListRequest request(ioengine::MESSAGE_TYPE::GAME_INFO_LIST);
  ioengine::GameInfoListResponse reply;
  API api(BUFFER_SIZE, BUFFER_SIZE);
  API::Routine call = api.Call(server.Host, server.Port, request, reply, CALL_TIMEOUT_MSEC);
  while (call.Step()) co_await NextFrame{};
  // Only a successful, non-empty answer replaces the stored games; any other outcome is logged and
  // leaves the entry as it was.
  if (api.Error() == API::SUCCESS && reply.result && !reply.games.empty()) {
    _gameInfos[Key(server)] = reply.games;
    co_return;
  }
  Log::Error("call failed: " + std::string(API::ErrorName(api.Error())) + " " + api.ErrorMessage().value_or("") + " " +
             (reply.result ? "True" : "False") + " " + std::to_string(reply.games.size()));
}

Routine MultiplayManager::MeasurePing(ServerInfo server) {
  const int64_t sent = Util::GetTimestamp();
  ioengine::PingMessage request(ioengine::MESSAGE_TYPE::PING, sent);
  ioengine::PingMessage reply;
  API api(BUFFER_SIZE, BUFFER_SIZE);
  API::Routine call = api.Call(server.Host, server.Port, request, reply, CALL_TIMEOUT_MSEC);
  while (call.Step()) co_await NextFrame{};
  // The server must echo the timestamp it was sent. Sent at 1000 and echoed by 1045, the stored
  // round trip is 45.
  if (api.Error() == API::SUCCESS && reply.timestamp == sent) {
    _pingInfos[Key(server)] = Util::GetTimestamp() - sent;
    co_return;
  }
  Log::Error("call failed: " + std::string(API::ErrorName(api.Error())) + " " + api.ErrorMessage().value_or("") + " " +
             std::to_string(sent) + " " + std::to_string(reply.timestamp));
}

Routine MultiplayManager::PingLoop() {
  while (!Stop) {
    co_await PingAll({});
    co_await WaitSeconds{LOOP_SECONDS};
  }
}

void MultiplayManager::StartGetServerInfo() {
  Stop = false;
  // A non-zero id means the loop is already running, so repeated starts do not stack loops.
  if (_pingLoop == 0) _pingLoop = StartRoutine(PingLoop());
}

void MultiplayManager::StopGetServerInfo() {
  Stop = true;
  // PingLoop tests Stop only between passes; cancelling ends it in the middle of a wait as well.
  // The zeroed id lets the next start launch a new loop.
  if (_pingLoop != 0) CancelTask(_pingLoop);
  _pingLoop = 0;
}

void MultiplayManager::InvokeGetServerInfo(ServerListCallback callback) { StartRoutine(PingAll(std::move(callback))); }
