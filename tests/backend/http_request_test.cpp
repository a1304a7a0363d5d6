#include "backend/http_request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "api_fixture.h"
#include "backend/helper.h"
#include "net/log.h"

namespace {

TEST_F(ApiTest, ASuccessfulReplyReachesTheCallbackWhole) {
  VerifyVersionReq req;
  req.VerNumer = 1;
  req.Platform = Platform::Android;
  req.VerString = "1.0.0";
  Outcome out = Exchange(req);
  EXPECT_EQ(out.result, TransportResult::Success);
  auto ack = Helper::Parse<VerifyVersionAck>(out.text);
  EXPECT_TRUE(ack.Result);
  EXPECT_EQ(ack.DataFiles, server->State().Bundle());
  auto sent = server->Requests().back();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.contentType, "application/json");
  EXPECT_EQ(nlohmann::json::parse(sent.body)["VerString"], "1.0.0");
}

TEST_F(ApiTest, ALogicErrorRunsTheHandlerInsteadOfTheCallback) {
  int handled = 0;
  HttpRequest::LogicErrorHandler = [&] { ++handled; };
  server->Script("set-name", Reply(200, R"({"IsLogicError":true})"));
  Outcome out = Exchange(Helper::NewReq<SetNameReq>());
  EXPECT_FALSE(out.called);
  EXPECT_EQ(handled, 1);
}

TEST_F(ApiTest, FailuresReachTheCallbackWithTheirResultAndText) {
  struct Case {
    LocalApiServer::Scripted reply;
    TransportResult result;
  } cases[] = {
      {Reply(500, "server broke"), TransportResult::ProtocolError},
      {Reply(404, "gone"), TransportResult::ProtocolError},
      {Reply(302, "", 0, {{"Location", "/sign-in"}}), TransportResult::ProtocolError},
      {Reply(200, "<html>proxy page</html>"), TransportResult::DataProcessingError},
      {Reply(200, "[1,2,3]"), TransportResult::DataProcessingError},
      {Reply(200, R"({"IsLogicError":"yes"})"), TransportResult::DataProcessingError},
  };
  for (const auto& c : cases) {
    server->Script("set-name", c.reply);
    const size_t before = server->Requests().size();
    Outcome out = Exchange(Helper::NewReq<SetNameReq>());
    EXPECT_TRUE(out.called) << c.reply.status;
    EXPECT_EQ(out.result, c.result) << c.reply.status << " " << c.reply.body;
    EXPECT_EQ(out.text, c.reply.body);
    EXPECT_EQ(server->Requests().size(), before + 1) << "a redirect is never followed";
  }
}

TEST_F(ApiTest, NoServerIsAConnectionError) {
  server->Stop();
  Outcome out = Exchange(MaintenanceReq{}, true);
  EXPECT_EQ(out.result, TransportResult::ConnectionError);
}

TEST_F(ApiTest, TheMaintenanceQueryIsABodilessGetToTheMaintenancePort) {
  server->State().SetMaintenance(*DateTime::Parse("2026-12-26T09:00:00Z"), "until {0}");
  Outcome out = Exchange(MaintenanceReq{}, true);
  ASSERT_EQ(out.result, TransportResult::Success);
  auto ack = Helper::Parse<MaintenanceAck>(out.text);
  EXPECT_EQ(ack.Message, "until {0}");
  EXPECT_EQ(ack.End.ToIso8601(), "2026-12-26T09:00:00Z");
  auto sent = server->Requests().back();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.body, "");
  EXPECT_EQ(sent.contentType, "application/json");
  EXPECT_EQ(sent.port, server->MaintenancePort());
}

TEST(HttpRequestAddress, MaintenanceGoesToTheSameHostOnItsOwnPort) {
  struct Case {
    const char* base;
    const char* expected;
  } cases[] = {
      {"https://api.example.test/", "https://api.example.test:444/maintenance"},
      {"https://api.example.test:8443/v1/", "https://api.example.test:444/v1/maintenance"},
      {"http://127.0.0.1:5000/", "http://127.0.0.1:444/maintenance"},
      {"https://[::1]:8443/", "https://[::1]:444/maintenance"},
  };
  for (const auto& c : cases) {
    HttpRequest::ApiServer = c.base;
    EXPECT_EQ(HttpRequest::Address("maintenance", true), c.expected);
  }
  HttpRequest::ApiServer = "https://api.example.test/";
  EXPECT_EQ(HttpRequest::Address("sign-in", false), "https://api.example.test/sign-in");
  HttpRequest::Reset();
  EXPECT_EQ(HttpRequest::MaintenancePort, 444);
}

TEST_F(ApiTest, TheScreenLockHidesOnlyWhenTheLastPendingCallCompletes) {
  std::vector<bool> shown;
  HttpRequest::ScreenLock = [&](bool on) { shown.push_back(on); };
  server->Script("set-name", Reply(200, "{}", 300));
  int done = 0;
  auto count = [&](TransportResult, const std::string&) { ++done; };
  auto slow = HttpRequest::Start(Helper::NewReq<SetNameReq>(), count);
  auto fast = HttpRequest::Start(MaintenanceReq{}, count, true);
  EXPECT_EQ(shown, std::vector<bool>{true});
  ASSERT_TRUE(PumpUntil([&] { return fast->IsDone(); }));
  fast->Finish();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(shown, std::vector<bool>{true}) << "still waiting for the slow call";
  ASSERT_TRUE(PumpUntil([&] { return slow->IsDone(); }));
  slow->Finish();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(HttpRequest::PendingCount(), 0);
}

TEST_F(ApiTest, AnAbandonedCallNeverCallsBackAndReleasesTheLock) {
  std::vector<bool> shown;
  HttpRequest::ScreenLock = [&](bool on) { shown.push_back(on); };
  server->Script("set-name", Reply(200, "{}", 200));
  bool called = false;
  {
    t2::engine::Routine routine = HttpRequest::Call(
        Helper::NewReq<SetNameReq>(), [&](TransportResult, const std::string&) { called = true; });
    t2::engine::RoutineClock clock;
    routine.Tick(clock);
    EXPECT_EQ(HttpRequest::PendingCount(), 1);
  }
  EXPECT_EQ(HttpRequest::PendingCount(), 0);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_FALSE(called);
}

TEST_F(ApiTest, ARoutineCallCompletesOverFrames) {
  Outcome out;
  t2::engine::Routine routine = HttpRequest::Call(
      MaintenanceReq{},
      [&](TransportResult r, const std::string& text) {
        out.called = true;
        out.result = r;
        out.text = text;
      },
      true);
  t2::engine::RoutineClock clock;
  EXPECT_TRUE(PumpUntil([&] {
    ++clock.frame;
    return routine.Tick(clock);
  }));
  EXPECT_EQ(out.result, TransportResult::Success);
  EXPECT_FALSE(routine.Error());
}

TEST_F(ApiTest, OnlyTheAddressIsLoggedNeverTheBodyWithTheUserKey) {
  std::vector<std::string> lines;
  Log::SetEngineSink([&](int, std::string_view line) { lines.emplace_back(line); });
  SignInReq req;
  req.Id = "secret-user-key-1234";
  Exchange(req);
  Log::SetEngineSink({});
  bool addressLogged = false;
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("secret-user-key-1234"), std::string::npos) << line;
    addressLogged |= line.find("Request Rui:" + server->BaseUrl() + "sign-in") != std::string::npos;
  }
  EXPECT_TRUE(addressLogged);
}

TEST_F(ApiTest, TheRollingTokenGoesFromTheSignInToEveryNextRequest) {
  int refused = 0;
  HttpRequest::LogicErrorHandler = [&] { ++refused; };
  SignUpAndIn();
  const int32_t first = Global::User.Ott;
  SetNameReq rename = Helper::NewReq<SetNameReq>();
  rename.Name = "Commander";
  EXPECT_EQ(nlohmann::json::parse(server->Requests().back().body).count("Ott"), 1u);
  Outcome out = Exchange(rename);
  ASSERT_EQ(out.result, TransportResult::Success);
  auto ack = Helper::Deserialize<SetNameAck>(out.text);
  EXPECT_TRUE(ack.IsSuccess);
  EXPECT_NE(Global::User.Ott, first);
  EXPECT_EQ(nlohmann::json::parse(server->Requests().back().body)["Ott"], first);
  // The old token is spent: the server refuses it.
  Exchange(rename);
  EXPECT_EQ(refused, 1);
  // The renewed one is accepted.
  rename = Helper::NewReq<SetNameReq>();
  rename.Name = "Commander2";
  EXPECT_EQ(Exchange(rename).result, TransportResult::Success);
  EXPECT_EQ(refused, 1);
}

// TLS against a private authority made once for these tests.
class TlsApiTest : public ApiTest {
 protected:
  static inline std::filesystem::path dir;
  static inline bool made = false;

  static void SetUpTestSuite() {
    dir = std::filesystem::temp_directory_path() / ("t2-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string script =
        "cd '" + dir.string() +
        "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
        "-subj '/CN=t2 test authority' >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
        "-subj '/CN=127.0.0.1' >/dev/null 2>&1 && "
        "printf 'subjectAltName=IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > ext.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
        "-out server.pem -days 2 -extfile ext.cnf >/dev/null 2>&1";
    made = std::system(script.c_str()) == 0;
  }

  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

  void SetUp() override {
    ASSERT_TRUE(made) << "openssl could not make the test certificates";
    t2::engine::Platform::Reset();
    HttpRequest::Reset();
    LocalApiServer::Options options;
    options.certFile = (dir / "server.pem").string();
    options.keyFile = (dir / "server.key").string();
    server = MakeServer(options);
    ASSERT_TRUE(server->Start());
    HttpRequest::ApiServer = server->BaseUrl();
    HttpRequest::MaintenancePort = server->MaintenancePort();
  }
};

TEST_F(TlsApiTest, ACertificateFromATrustedAuthorityIsAccepted) {
  ASSERT_EQ(HttpRequest::ApiServer.rfind("https://", 0), 0u);
  HttpRequest::TrustedCaFile = (dir / "ca.pem").string();
  EXPECT_EQ(Exchange(MaintenanceReq{}, true).result, TransportResult::Success);
  VerifyVersionReq req;
  req.VerNumer = 1;
  EXPECT_EQ(Exchange(req).result, TransportResult::Success);
}

TEST_F(TlsApiTest, AnUntrustedCertificateIsRefused) {
  const size_t before = server->Requests().size();
  Outcome out = Exchange(VerifyVersionReq{});
  EXPECT_EQ(out.result, TransportResult::ConnectionError);
  EXPECT_EQ(server->Requests().size(), before) << "nothing was sent to the untrusted server";
}

}  // namespace
