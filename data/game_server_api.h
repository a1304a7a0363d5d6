/*
 * Declares requests and their replies as JSON records. A request supplies its path and verb
 * through the BaseReq overrides and its body through the T2_JSON_RECORD line after the struct,
 * which writes just the members it names. Inherited members such as Ott and Id must therefore be
 * listed again, and a new member stays out of the JSON until it is added there.
 */
#pragma once
// Requests about battle servers and battles: the server list of the online browser, the
// dedicated server's heartbeat, the player check before a unit is created and the result report.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/unit_record.h"
#include "data/api_records.h"
#include "data/envelope.h"

struct PutServerInfoListReq : BaseReq {
  // Static, so the path can be read without creating a request.
  static constexpr std::string_view Curi = "server-info-list";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::PUT; }

  int32_t Type = 0;
  int32_t Version = 0;
};
T2_JSON_RECORD(PutServerInfoListReq, Ott, Id, Type, Version)

struct PutServerInfoListAck : BaseAck {
  std::vector<::ServerInfo> ServerInfoList;
};
T2_JSON_RECORD(PutServerInfoListAck, Ott, IsLogicError, ServerInfoList)

struct PostServerInfoReq : BaseReq {
  static constexpr std::string_view Curi = "server-info";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  ::ServerInfo ServerInfo;
};
T2_JSON_RECORD(PostServerInfoReq, Ott, Id, ServerInfo)

struct PostServerInfoAck : BaseAck {
  // Stays false when the reply omits it, because missing members keep their defaults.
  bool Result = false;
};
T2_JSON_RECORD(PostServerInfoAck, Ott, IsLogicError, Result)

struct PutUserReq : BaseReq {
  static constexpr std::string_view Curi = "get-user";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::PUT; }

  std::string UserId;
};
T2_JSON_RECORD(PutUserReq, Ott, Id, UserId)

struct PutUserAck : BaseAck {
  // Declared here because BaseAck, unlike BaseReq, has no Id.
  std::string Id;
  UnitMap Units;
};
T2_JSON_RECORD(PutUserAck, Ott, IsLogicError, Id, Units)

struct PostGameEndReq : BaseReq {
  static constexpr std::string_view Curi = "game-end";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  ::GameEnd GameEnd;
};
// GameEnd is written as a nested object through its own record functions, user rows included.
T2_JSON_RECORD(PostGameEndReq, Ott, Id, GameEnd)

struct PostGameEndAck : BaseAck {
  bool Result = false;
  ::GameEnd GameEnd;
};
T2_JSON_RECORD(PostGameEndAck, Ott, IsLogicError, Result, GameEnd)
