/*
 * Checks how the heartbeat address is built from the configured base, with no slash, one slash or
 * several at its end, and with a path in it.
 */
#include "server/server_impl.h"

#include <gtest/gtest.h>

#include "net/config.h"

namespace {

TEST(ServerImplTest, HeartbeatAddressIsTheBaseOneSlashAndServerInfo) {
  struct Case {
    const char* base;
    const char* uri;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/server-info"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/server-info"},
      {"http://127.0.0.1:8080///", "http://127.0.0.1:8080/server-info"},
      {"https://api.example.test/v1/", "https://api.example.test/v1/server-info"},
  };
  for (const Case& c : cases) {
    Config::server.api_uri = c.base;
    EXPECT_EQ(ServerImpl::GetStatusReporterUri(), c.uri) << c.base;
  }
  // Config is shared by the process, so later tests must not find the last base.
  Config::server = {};
}

}  // namespace
