// Tried as a new user would: a copy of the resources, map-editor turns map01 into map04 by a
// script, and both the in-process match root and the real game server play on map 4.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/tile_map.h"
#include "platform/temp_dir.h"
#include "server/game_server_process.h"
#include "sim/data/map_loader.h"
#include "sim/data/resource_path.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "sim/mission_builder.h"
#include "sim/units/base_unit.h"
#include "t2_paths.h"

namespace {

namespace fs = std::filesystem;
using t2::test::ChildProcess;

// Erase a patch of map01, build a rock wall in it, add points of both sides and save map04.
constexpr const char* SCRIPT =
    "load map01\n"
    "rect 20 20 26 26\n"
    "select Rock02\n"
    "stroke 20 20 26 20\n"
    "select Tree03\n"
    "stroke 20 26 22 26\n"
    "stroke 21 26\n"
    "select DownSpawnPoint\n"
    "stroke 23 23\n"
    "select UpSpawnPoint\n"
    "stroke 25 25\n"
    "select BunkerPoint\n"
    "stroke 20 23\n"
    "select UpBunkerPoint\n"
    "stroke 26 23\n"
    "save map04\n";

TEST(MapEditorEndToEnd, AMapSavedByMapEditorIsTheMapTheGameServerPlays) {
  const fs::path bin = T2_BINARY_DIR;
  t2::test::TempDir dir;
  const fs::path root = dir.Path() / "resources";
  fs::copy(::Resources::Root(), root, fs::copy_options::recursive);
  std::ofstream(dir.Path() / "edit.txt") << SCRIPT;

  ChildProcess editor({(bin / "apps/map-editor").string(), "--resources", root.string(), (dir.Path() / "edit.txt").string()},
                 dir.Path() / "editor.log");
  ASSERT_TRUE(editor.Started());
  ASSERT_EQ(editor.Wait(60), 0) << editor.Output();
  EXPECT_NE(editor.Output().find("saved map04"), std::string::npos) << editor.Output();
  ASSERT_TRUE(fs::exists(root / "Data" / "Map" / "map04.txt"));

  // What the file says.
  ::Resources::SetRoot(root);
  const auto saved = MapLoader::LoadMap(4);
  ASSERT_NE(saved, nullptr);
  std::map<std::pair<int, int>, int> closed;
  for (const MapTileInfo& t : saved->tileInfos) closed[{t.x, t.y}] = t.closed;
  bool wall = false, down = false, up = false;
  for (const auto& u : saved->unitInfos) wall |= u.uid == 212 && u.pos._x == -450 && u.pos._y == -450;
  for (const auto& p : saved->downSpawnInfos) down |= p._x == -150 && p._y == -150;
  for (const auto& p : saved->upSpawnInfos) up |= p._x == 50 && p._y == 50;
  EXPECT_TRUE(wall && down && up);

  // The in-process match root sets a game up on it: obstacle 512 + k is the k-th U line.
  GameLoop::Instance().Init([](int, IPacket&) {}, {}, {}, nullptr);
  GameLogic* game = GameLoop::Instance().CreateGameLogic(
      std::string("e2e"), 1, 4, 4, std::nullopt,
      battle::Json(battle::EmptyMission(zorvo::GAME_MISSION::KILL_TANK, -1, 4, -1)));
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->GetObstacles().size(), saved->unitInfos.size());
  for (size_t k = 0; k < saved->unitInfos.size(); ++k) {
    const BaseUnit& o = *game->GetObstacles()[k];
    EXPECT_EQ(o.Id(), static_cast<int32_t>(512 + k));
    EXPECT_EQ(o.Uid(), saved->unitInfos[k].uid);
    EXPECT_TRUE(o.Pos().Equal(saved->unitInfos[k].pos));
  }
  for (int x = 0; x < 50; ++x)
    for (int y = 0; y < 50; ++y) {
      const auto it = closed.find({x, y});
      EXPECT_EQ(game->GetTileMap().GetTile(x, y)->_closed, it == closed.end() ? 0 : it->second) << x << "," << y;
    }
  EXPECT_EQ(game->GetMapInfo().downSpawnInfos.size(), saved->downSpawnInfos.size());
  GameLoop::Instance().Destroy();
  ::Resources::SetRoot({});

  // The real game server reads the same root and a bot plays the map to its end over TCP.
  std::unique_ptr<ChildProcess> api;
  const std::string apiPort = t2::test::StartLocalApi(api, dir.Path(), {"edit1=U_Greyhound:1:0"});
  ASSERT_FALSE(apiPort.empty()) << api->Output();
  t2::test::GameServerSetup setup;
  setup.name = "edit";
  setup.port = t2::test::FreePort();
  ASSERT_GT(setup.port, 0);
  setup.apiUri = "http://127.0.0.1:" + apiPort + "//";
  setup.maxUserCount = 4;
  setup.mapId = 4;
  setup.gameData = battle::Json(battle::EmptyMission(zorvo::GAME_MISSION::KILL_TANK, -1, 4, -1));
  setup.env = {"T2_RESOURCES=" + root.string()};
  std::unique_ptr<ChildProcess> server;
  ASSERT_TRUE(t2::test::StartGameServer(server, dir.Path(), setup)) << server->Output();
  ChildProcess bots({(bin / "tools/bots/bots").string(), "--port", std::to_string(setup.port), "--count", "1",
                     "--user-prefix", "edit", "--until-end", "--duration", "30"},
                    dir.Path() / "bots.log");
  ASSERT_TRUE(bots.Started());
  EXPECT_EQ(bots.Wait(60), 0) << bots.Output() << server->Output();
  EXPECT_NE(bots.Output().find("bots: done: 1/1 played, 1 results"), std::string::npos) << bots.Output();
  EXPECT_NE(server->Output().find("map"), std::string::npos);
  server->Signal(SIGTERM);
  EXPECT_EQ(server->Wait(20), 0) << server->Output();
  api->Signal(SIGTERM);
  EXPECT_EQ(api->Wait(20), 0);
}

}  // namespace
