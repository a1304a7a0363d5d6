/*
 * Keeps the running games, ticks them in creation order and passes peer messages to them. A
 * message's kind byte decides whether it is answered here or by the game found under the peer's
 * game id; replies leave through the callbacks given to Init. The list owns the games while the id
 * index holds plain pointers to them, so both must change together. Games that end during a tick
 * are noted by position and taken out once the last game has run.
 */
#include "sim/game_loop.h"

#include <cstdio>
#include <random>

#include "core/util.h"
#include "net/io_error.h"
#include "net/io_http.h"
#include "net/io_loop.h"
#include "net/io_timer.h"
#include "net/log.h"
#include "net/messages.h"
#include "sim/data/game_impl.h"
#include "sim/game_logic.h"

// One reusable object per message kind. Content of the previous message stays in them, so the
// handlers clear lists and strings before filling them again.
struct GameLoop::Messages {
  ioengine::CreateGameRequest createGameReq;
  ioengine::CreateGameResponse createGameRes;
  ioengine::GameInfoListRequest gameInfoListReq;
  ioengine::GameInfoListResponse gameInfoListRes;
  ioengine::JoinRequest joinReq;
  ioengine::PingMessage pingMsg;
  ioengine::ErrorEvent errorEv;
};

GameLoop& GameLoop::Instance() {
  static GameLoop instance;
  return instance;
}

GameLoop::GameLoop() : _msg(std::make_unique<Messages>()) {
  // The games' units drop their timers and requests when they are destroyed, also by this
  // destructor at process exit: the services must be made first so that they are gone last.
  IoTimer::Instance();
  IoHttp::Instance();
}

GameLoop::~GameLoop() { Destroy(); }

void GameLoop::Init(SEND_RESPONSE sendResponse, SET_GAME_ID setGameId, SET_IN_GAME setInGame,
                    const std::vector<GameConfig>* gameConfigs) {
  // The games of an earlier start go away with their timers.
  Destroy();
  // Raised after the old games are gone and before new ones exist, so the new games see only the
  // new value.
  ++_epoch;
  _sendResponse = std::move(sendResponse);
  _setGameId = std::move(setGameId);
  _setInGame = std::move(setInGame);
  _endedIdx.clear();
  _allowCreateGame = Config::GetBool("server.allow_create_game");
  if (gameConfigs == nullptr) return;
  for (const GameConfig& config : *gameConfigs) {
    // Without user ids to count, CreateGameLogic would turn such a limit into 0.
    if (config.maxUserCount <= 0) {
      Log::Error("game configuration without a player limit is skipped (mode " + std::to_string(config.gameMode) +
                 ", map " + std::to_string(config.mapId) + ")");
      continue;
    }
    // The result is not needed: a game that fails is logged and dropped there, and the next
    // configuration still gets its turn. MAX_GAME_LOGIC does not limit this loop.
    CreateGameLogic(config.gameId, config.gameMode, config.mapId, config.maxUserCount, std::nullopt,
                    config.gameData.value_or(""));
  }
}

std::string GameLoop::NewGuid() const {
  static std::mt19937_64 engine{std::random_device{}()};
  uint64_t hi = engine();
  uint64_t lo = engine();
  // Version 4, variant 10.
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  char text[37];
  // 36 characters and the closing null fill the 37 bytes. The masks make the third group start
  // with 4 and the fourth with 8, 9, a or b.
  std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return text;
}

GameLogic* GameLoop::CreateGameLogic(const std::optional<std::string>& gameId, int gameMode, int mapId,
                                     int maxUserCount, const std::optional<std::vector<std::string>>& userIds,
                                     const std::string& gameData) {
  std::string id = gameId ? *gameId : NewGuid();
  if (maxUserCount <= 0) maxUserCount = userIds ? static_cast<int>(userIds->size()) : 0;
  auto game = std::make_unique<GameLogic>(*this);
  // The game enters the list and the index only after Init has succeeded, so a failed one is never
  // ticked or found.
  if (!game->Init(id, gameMode, mapId, maxUserCount, userIds, gameData)) {
    Log::Error("game " + id + " could not be set up");
    game->Destroy();
    return nullptr;
  }
  Log::Info("game " + id + " created: mode " + std::to_string(gameMode) + ", map " + std::to_string(mapId) +
            ", players " + std::to_string(maxUserCount));
  _gamesById.emplace(id, game.get());  // an earlier game with the id keeps it
  // Moving the pointer leaves the game at its address, so the index entry made above stays valid,
  // also when the vector grows.
  _gameLogics.push_back(std::move(game));
  return _gameLogics.back().get();
}

void GameLoop::ProcessRequest(int peerKey, const std::string& gameId, ByteReader& reader) {
  ByteStream& stream = reader.Stream();
  // An empty message has no kind byte to look at and is dropped.
  if (stream.Remaining() == 0) return;
  // Peeks without advancing, so the handler still reads the message from its kind byte.
  auto type = static_cast<ioengine::MESSAGE_TYPE>(stream.Buffer()[stream.Position()]);
  switch (type) {
    case ioengine::MESSAGE_TYPE::CREATE_GAME: HandleCreateGame(peerKey, gameId, reader); break;
    case ioengine::MESSAGE_TYPE::GAME_INFO_LIST: HandleGameInfoList(peerKey, reader); break;
    case ioengine::MESSAGE_TYPE::JOIN: HandleJoin(peerKey, gameId, reader); break;
    case ioengine::MESSAGE_TYPE::PING: HandlePing(peerKey, reader); break;
    default:
      // A peer that has not joined, or whose game is gone, finds no game here and its message is
      // dropped without a reply.
      if (GameLogic* game = FindGame(gameId)) game->ProcessRequest(peerKey, reader);
      break;
  }
}

void GameLoop::HandleCreateGame(int peerKey, const std::string& /*gameId*/, ByteReader& reader) {
  ioengine::CreateGameRequest& req = _msg->createGameReq;
  req.userIds.clear();
  req.Unpack(reader);
  ioengine::CreateGameResponse& res = _msg->createGameRes;
  res.type = ioengine::MESSAGE_TYPE::CREATE_GAME;
  res.result = false;
  res.gameId.clear();
  // Each refusal leaves result false and the id empty, and the peer still gets its reply. With a
  // limit of 5, the request is refused once five games run, configured ones included. The -1 makes
  // the player limit the number of invited ids, so three ids give a game for three.
  if (!_allowCreateGame) {
    Log::Error("CREATE_GAME refused: not allowed by the configuration");
  } else if (_gameLogics.size() >= static_cast<size_t>(MAX_GAME_LOGIC)) {
    Log::Error("CREATE_GAME refused: " + std::to_string(_gameLogics.size()) + " games running");
  } else if (GameLogic* game = CreateGameLogic(std::nullopt, req.gameMode, req.mapId, -1, req.userIds, req.gameData)) {
    res.result = true;
    res.gameId = game->Id();
  }
  SendResponse(peerKey, res);
}

void GameLoop::HandleGameInfoList(int peerKey, ByteReader& reader) {
  _msg->gameInfoListReq.Unpack(reader);
  ioengine::GameInfoListResponse& res = _msg->gameInfoListRes;
  res.type = ioengine::MESSAGE_TYPE::GAME_INFO_LIST;
  res.result = true;
  res.version = 1;
  res.games.clear();
  for (const auto& game : _gameLogics) {
    res.games.emplace_back(game->Id(), game->Mode(), game->UserCount(), game->MaxUserCount(), game->GetInfoData());
  }
  SendResponse(peerKey, res);
}

void GameLoop::HandleJoin(int peerKey, const std::string& gameId, ByteReader& reader) {
  ioengine::JoinRequest& req = _msg->joinReq;
  req.gameId.clear();
  req.Unpack(reader);
  if (req.version != GameImpl::VERSION) {
    SendErrorEvent(peerKey, IoError::INVALID_VERSION_ERROR, "");
    return;
  }
  // Looked up before the peer leaves its current game: a wrong id costs it nothing but the error
  // reply.
  GameLogic* game = FindGame(req.gameId);
  if (game == nullptr) {
    SendErrorEvent(peerKey, IoError::INVALID_GAME_ID_ERROR, req.gameId);
    return;
  }
  // A peer is in one game at a time: it leaves the one it was in as a disconnect would, or
  // its unit there would live on without a connection that can ever end it.
  if (GameLogic* current = FindGame(gameId)) current->DestroyUser(peerKey);
  // The transport learns the new id before the answer goes out, so whatever the peer sends next is
  // routed to the new game.
  if (_setGameId) _setGameId(peerKey, req.gameId);
  game->AnswerJoin(peerKey);
}

void GameLoop::HandlePing(int peerKey, ByteReader& reader) {
  _msg->pingMsg.Unpack(reader);
  // The unpacked object itself goes back, so the peer receives the values it sent.
  SendResponse(peerKey, _msg->pingMsg);
}

void GameLoop::Update(int64_t timestamp) {
  IoLoop::Instance().Update(timestamp);
  for (size_t i = 0; i < _gameLogics.size(); ++i) {
    _gameLogics[i]->Update(timestamp);
    // Only noted here: erasing at once would shift the following games and the loop would skip
    // one.
    if (_gameLogics[i]->IsDestroy()) _endedIdx.push_back(i);
  }
  // From the highest position down, so the remaining ones stay right. With 1 and 3 ended, erasing
  // 1 first would move the other game to 2.
  for (auto it = _endedIdx.rbegin(); it != _endedIdx.rend(); ++it) {
    Log::Info("game " + _gameLogics[*it]->Id() + " removed");
    _gameLogics[*it]->Destroy();
    // Keeps the game alive past the erase, because Unindex still reads its id. Unindex has to run
    // after the erase, or its search could find this same game and index it again.
    std::unique_ptr<GameLogic> ended = std::move(_gameLogics[*it]);
    _gameLogics.erase(_gameLogics.begin() + static_cast<std::ptrdiff_t>(*it));
    Unindex(*ended);
  }
  _endedIdx.clear();
}

void GameLoop::DestroyUser(int peerKey, const std::string& gameId) {
  if (GameLogic* game = FindGame(gameId)) game->DestroyUser(peerKey);
}

// Each game is shut down before its object is freed, and the index is emptied with the list
// because its pointers would dangle. A repeated call finds both empty and does nothing.
void GameLoop::Destroy() {
  for (auto& game : _gameLogics) game->Destroy();
  _gameLogics.clear();
  _gamesById.clear();
}

GameLogic* GameLoop::FindGame(const std::string& gameId) const {
  auto it = _gamesById.find(gameId);
  return it != _gamesById.end() ? it->second : nullptr;
}

void GameLoop::Unindex(const GameLogic& game) {
  auto it = _gamesById.find(game.Id());
  // When another game holds the id, the removed one was never reachable through the index and
  // nothing changes.
  if (it == _gamesById.end() || it->second != &game) return;
  _gamesById.erase(it);
  // The list keeps creation order, so the oldest remaining game with the id takes over.
  for (const auto& other : _gameLogics) {
    if (other->Id() == game.Id()) {
      _gamesById.emplace(other->Id(), other.get());
      return;
    }
  }
}

void GameLoop::SendResponse(int peerKey, IPacket& message) {
  // Calling an empty std::function throws, so before Init a message is dropped instead.
  if (_sendResponse) _sendResponse(peerKey, message);
}

void GameLoop::SetInGame(int peerKey) {
  if (_setInGame) _setInGame(peerKey);
}

void GameLoop::SendErrorEvent(int peerKey, int errorCode, const std::string& errorMessage) {
  ioengine::ErrorEvent& ev = _msg->errorEv;
  ev.type = ioengine::MESSAGE_TYPE::ERROR_EVENT;
  ev.errorCode = errorCode;
  ev.errorMessage = errorMessage;
  SendResponse(peerKey, ev);
}
