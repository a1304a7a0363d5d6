#pragma once
// The static hooks of the dedicated server build: the heartbeat's address and body, and the
// crash-report hooks (empty here; a crash-report service would be called from them).

#include <exception>
#include <string>
#include <string_view>

class ServerImpl {
 public:
  // "server.api_uri" without its trailing slashes, then "/server-info".
  static std::string GetStatusReporterUri();
  // A server-info request for this server, stamped with the time it is made.
  static std::string GetStatusReporterBody();

  static void CaptureException(const std::exception& exception);
  static void CaptureMessage(std::string_view message);
};
