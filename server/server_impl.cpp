/*
 * Builds the heartbeat's address and JSON body from the loaded configuration, which must therefore
 * be read first; the two capture hooks do nothing.
 */
#include "server/server_impl.h"

#include <nlohmann/json.hpp>

#include "core/util.h"
#include "data/date_time.h"
#include "data/game_server_api.h"
#include "net/config.h"

std::string ServerImpl::GetStatusReporterUri() {
  std::string base = Config::server.api_uri;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // An empty api_uri still gives "/server-info", so the result is never empty.
  return base + "/server-info";
}

std::string ServerImpl::GetStatusReporterBody() {
  PostServerInfoReq req;
  req.ServerInfo.Type = 1;
  req.ServerInfo.Version = 1;
  req.ServerInfo.Host = Config::server.host;
  req.ServerInfo.Port = Config::server.port;
  req.ServerInfo.Name = Config::server.name;
  req.ServerInfo.Region = Config::server.region;
  req.ServerInfo.LastUpdated = DateTime::FromUnixMs(Util::GetTimestamp());
  // Throws if a string in the request is not valid UTF-8.
  return nlohmann::json(req).dump();
}

void ServerImpl::CaptureException(const std::exception& /*exception*/) {}

void ServerImpl::CaptureMessage(std::string_view /*message*/) {}
