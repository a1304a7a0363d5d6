/*
 * Pairs each request struct with a reply struct. A request gives its path through Uri and its HTTP
 * verb through Method, while the T2_JSON_RECORD line below a struct names its fields, inherited
 * ones included. A field added to a struct therefore has to be added to that line too.
 */
#pragma once
// Requests of the start-up sequence, made before a player record exists: the maintenance
// query, the version check (which brings the data bundle), sign-up and sign-in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api_enums.h"
#include "backend/user.h"
#include "data/date_time.h"
#include "data/envelope.h"

struct MaintenanceReq : BaseReq {
  // Being static, the path can be read without a request object; Uri returns the same text through
  // the base class.
  static constexpr std::string_view Curi = "maintenance";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::GET; }
};
T2_JSON_RECORD(MaintenanceReq, Ott, Id)

struct MaintenanceAck : BaseAck {
  DateTime End;
  std::string Message;
};
T2_JSON_RECORD(MaintenanceAck, Ott, IsLogicError, End, Message)

struct VerifyVersionReq : BaseReq {
  static constexpr std::string_view Curi = "verify-version";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }

  ::Platform Platform = ::Platform::None;
  int32_t VerNumer = 0;
  std::string VerString;
};
T2_JSON_RECORD(VerifyVersionReq, Ott, Id, Platform, VerNumer, VerString)

struct VerifyVersionAck : BaseAck {
  bool Result = false;
  std::string Link;
  // A single string, not the DataFiles object that StaticData::Init takes, so it has to be
  // unpacked before the tables can be built.
  std::string DataFiles;
};
T2_JSON_RECORD(VerifyVersionAck, Ott, IsLogicError, Result, Link, DataFiles)

struct SignUpReq : BaseReq {
  static constexpr std::string_view Curi = "sign-up";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::PUT; }

  std::string UserKey;
  // Whole hours, the unit in which Account::UtcOffset keeps it.
  int32_t UtcOffset = 0;
};
T2_JSON_RECORD(SignUpReq, Ott, Id, UserKey, UtcOffset)

struct SignUpAck : BaseAck {
  std::string UserKey;
};
T2_JSON_RECORD(SignUpAck, Ott, IsLogicError, UserKey)

struct SignInReq : BaseReq {
  static constexpr std::string_view Curi = "sign-in";
  std::string_view Uri() const override { return Curi; }
  HttpMethod Method() const override { return HttpMethod::POST; }
};
// Sign-in adds no fields of its own and sends just the two inherited ones.
T2_JSON_RECORD(SignInReq, Ott, Id)

struct SignInAck : BaseAck {
  ::User User;
};
T2_JSON_RECORD(SignInAck, Ott, IsLogicError, User)
