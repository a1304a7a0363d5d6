#pragma once
// The process-wide match root: holds the running games, routes every decoded client
// message to the game its peer joined, answers the messages that concern no game,
// ticks all games and removes the ones whose rules allow it. Transport-neutral: every
// outgoing message goes through the transport's callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/config.h"
#include "sim/game_output.h"

class ByteReader;
class GameLogic;
class IPacket;

class GameLoop final : public GameOutput {
 public:
  // The transport serialises the message before returning: the caller refills the same
  // object for the next peer at once.
  using SEND_RESPONSE = std::function<void(int peerKey, IPacket& message)>;
  using SET_GAME_ID = std::function<void(int peerKey, const std::string& gameId)>;
  using SET_IN_GAME = std::function<void(int peerKey)>;

  static constexpr int MAX_GAME_LOGIC = 5;

  static GameLoop& Instance();

  GameLoop();
  ~GameLoop();
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  // Destroys the games of an earlier Init, then creates one game per configuration.
  void Init(SEND_RESPONSE sendResponse, SET_GAME_ID setGameId, SET_IN_GAME setInGame,
            const std::vector<GameConfig>* gameConfigs);
  // The new game, or null when it could not be set up. A missing gameId gets a new GUID;
  // a maxUserCount of 0 or less becomes the number of user ids.
  GameLogic* CreateGameLogic(const std::optional<std::string>& gameId, int gameMode, int mapId, int maxUserCount,
                             const std::optional<std::vector<std::string>>& userIds, const std::string& gameData);
  // One decoded message; gameId is the one the transport holds for the peer ("" before
  // JOIN); reader is positioned on the message's kind byte.
  void ProcessRequest(int peerKey, const std::string& gameId, ByteReader& reader);
  void Update(int64_t timestamp);
  void DestroyUser(int peerKey, const std::string& gameId);
  void Destroy();

  void SendResponse(int peerKey, IPacket& message) override;
  void SetInGame(int peerKey) override;
  void SendErrorEvent(int peerKey, int errorCode, const std::string& errorMessage) override;

  GameLogic* FindGame(const std::string& gameId) const;
  // Counts the Init calls: a reply for a game of an earlier start has no connection left.
  uint64_t Epoch() const override { return _epoch; }
  const std::vector<std::unique_ptr<GameLogic>>& Games() const { return _gameLogics; }

  // Whether CREATE_GAME from a peer is served: off unless the configuration's
  // "server.allow_create_game" is true (read by Init).
  void SetAllowCreateGame(bool allow) { _allowCreateGame = allow; }

 private:
  struct Messages;

  void HandleCreateGame(int peerKey, const std::string& gameId, ByteReader& reader);
  void HandleGameInfoList(int peerKey, ByteReader& reader);
  void HandleJoin(int peerKey, const std::string& gameId, ByteReader& reader);
  void HandlePing(int peerKey, ByteReader& reader);
  std::string NewGuid() const;
  // Takes a removed game out of the id index; a later game with the same id takes its place.
  void Unindex(const GameLogic& game);

  SEND_RESPONSE _sendResponse;
  SET_GAME_ID _setGameId;
  SET_IN_GAME _setInGame;
  std::vector<std::unique_ptr<GameLogic>> _gameLogics;
  // The first game of each id, so that routing a message does not compare every game's id.
  std::unordered_map<std::string, GameLogic*> _gamesById;
  std::vector<size_t> _endedIdx;
  std::unique_ptr<Messages> _msg;
  bool _allowCreateGame = false;
  uint64_t _epoch = 0;
};
