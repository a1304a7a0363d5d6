/*
 * Checks the contract between client and game API: the path and verb of each route, and the JSON
 * form of several requests and replies. The route list is written out by hand and compared with
 * the catalogue, so a route added, removed or changed must be changed here too. The other tests
 * build or parse single packets and look at defaults, null handling and enum numbers.
 */
#include "backend/api_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "backend/helper.h"

namespace {

TEST(ApiCatalogue, EveryRouteHasItsPathAndVerb) {
  const std::set<std::pair<std::string, HttpMethod>> expected{
      {"maintenance", HttpMethod::GET},
      {"verify-version", HttpMethod::POST},
      {"sign-up", HttpMethod::PUT},
      {"sign-in", HttpMethod::POST},
      {"set-name", HttpMethod::POST},
      {"account-binding", HttpMethod::POST},
      {"update-unit", HttpMethod::POST},
      {"upgrade-unit", HttpMethod::POST},
      {"promote-unit", HttpMethod::POST},
      {"purchase-mileage", HttpMethod::POST},
      {"start-stage", HttpMethod::POST},
      {"end-stage", HttpMethod::PUT},
      {"StartUnitStageReq", HttpMethod::POST},
      {"EndUnitStageReq", HttpMethod::POST},
      {"end-multiplay", HttpMethod::POST},
      {"draw-gacha", HttpMethod::PUT},
      {"purchase-item", HttpMethod::PUT},
      {"start-ads", HttpMethod::POST},
      {"end-ads", HttpMethod::POST},
      {"claim-achievement", HttpMethod::POST},
      {"claim-token-reward", HttpMethod::POST},
      {"update-hq", HttpMethod::POST},
      {"update-factory", HttpMethod::POST},
      {"server-info-list", HttpMethod::PUT},
      {"server-info", HttpMethod::POST},
      {"get-user", HttpMethod::PUT},
      {"game-end", HttpMethod::POST},
  };
  std::set<std::pair<std::string, HttpMethod>> actual;
  // Paths are copied into strings and collected in a set, so the order of the catalogue does not
  // matter.
  for (const auto& r : ApiCatalogue()) actual.emplace(std::string(r.path), r.method);
  EXPECT_EQ(actual, expected);
  // The set merges duplicates, so only this size check notices a route listed twice.
  EXPECT_EQ(ApiCatalogue().size(), expected.size());
}

TEST(ApiCatalogue, RequestsNeverSerialiseTheirPathOrVerb) {
  PutUserReq req;
  req.UserId = "u";
  nlohmann::json j = req;
  // The whole object is compared, so a path or verb leaking into the body would fail. Ott and Id
  // appear with their default values because unset fields are written too.
  EXPECT_EQ(j, nlohmann::json::parse(R"({"Ott":0,"Id":"","UserId":"u"})"));
  EXPECT_EQ(req.Uri(), "get-user");
  EXPECT_EQ(req.Method(), HttpMethod::PUT);
}

// A missing list and an explicit null must both parse without an error and leave the list empty.
TEST(ApiCatalogue, ServerListReplyWithoutItsListKeepsAnEmptyList) {
  auto ack = Helper::Parse<PutServerInfoListAck>(R"({"Ott":3})");
  EXPECT_TRUE(ack.ServerInfoList.empty());
  auto nullList = Helper::Parse<PutServerInfoListAck>(R"({"ServerInfoList":null})");
  EXPECT_TRUE(nullList.ServerInfoList.empty());
}

TEST(ApiCatalogue, NewMaintenanceReplyHasAnEmptyMessage) {
  MaintenanceAck ack;
  EXPECT_EQ(ack.Message, "");
  EXPECT_EQ(nlohmann::json(ack)["Message"], "");
}

TEST(ApiCatalogue, GameEndReportRoundTripsWithEnumsAsNumbers) {
  PostGameEndReq req;
  req.GameEnd.Id = "g1";
  req.GameEnd.Mode = zorvo::GAME_MODE::IO_MULTI;
  req.GameEnd.Mission = zorvo::GAME_MISSION::KILL_TANK;
  req.GameEnd.WinSide = zorvo::SIDE::UP;
  // Filled by position with differing counters, so the round trip below catches fields that are
  // swapped or lost.
  req.GameEnd.UserStats.push_back(UserStat{"key", 3, zorvo::SIDE::DOWN, 1, 2, 3, 4, 5});
  // A whole number of seconds, so the text form, which has no fraction here, loses nothing on the
  // way back.
  req.GameEnd.LastUpdated = DateTime::FromUnixMs(1798261526000);
  nlohmann::json j = req;
  // Enums travel as numbers: IO_MULTI as 4, side UP as 2 and DOWN as 1.
  EXPECT_EQ(j["GameEnd"]["Mode"], 4);
  EXPECT_EQ(j["GameEnd"]["WinSide"], 2);
  EXPECT_EQ(j["GameEnd"]["UserStats"][0]["Side"], 1);
  EXPECT_EQ(j["GameEnd"]["LastUpdated"], "2026-12-26T05:05:26Z");
  auto back = Helper::Parse<PostGameEndReq>(j.dump());
  EXPECT_EQ(back.GameEnd, req.GameEnd);
}

}  // namespace
