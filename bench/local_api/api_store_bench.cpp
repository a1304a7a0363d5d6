// The local game API's answer to "update-unit" and "sign-in" (each a write of the player's
// record) with the store in memory and in a file, on one thread and without HTTP. Counters:
// requests per second and the median time of one request in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backend/helper.h"
#include "tests/platform/temp_dir.h"
#include "tools/local_api/local_api_server.h"

namespace {

constexpr zorvo::UID STARTER = zorvo::UID::U_Greyhound;
const std::string KEY = "0f8fad5b-d9cb-469f-a165-70867728950e";

// One player, signed up and signed in on a fresh state. ott carries the value from the latest
// sign-in or update reply into the next request. dir is declared before state, so the state is
// destroyed before the directory object.
struct Fixture {
  t2::test::TempDir dir;
  std::unique_ptr<ApiState> state;
  int32_t ott = 0;

  explicit Fixture(bool onFile) {
    state = std::make_unique<ApiState>(
        LocalApiServer::ReadTables(LocalApiServer::DefaultTablesDir()), ApiState::Clock{}, 7,
        onFile ? ApiStore::Open(dir.Path() / "players.db") : ApiStore::InMemory());
    SignUpReq up;
    up.UserKey = KEY;
    state->Handle(up.Curi, nlohmann::json(up).dump());
    SignIn();
  }
  // Also the timed body of BM_SignIn, so building the JSON and parsing the reply count in its
  // time.
  void SignIn() {
    SignInReq in;
    in.Id = KEY;
    ott = Helper::Parse<BaseAck>(state->Handle(in.Curi, nlohmann::json(in).dump()).body).Ott;
  }
};

void Report(benchmark::State& state, std::vector<double>& micros) {
  state.SetItemsProcessed(state.iterations());
  if (micros.empty()) return;
  // Puts the middle sample in its place without a full sort, which reorders the caller's vector.
  // Of 4 samples it takes index 2, the third smallest.
  std::nth_element(micros.begin(), micros.begin() + long(micros.size() / 2), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
}

template <class Body>
void Measure(benchmark::State& state, Body body) {
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    // The clock is read before push_back runs, so growth of the vector is not in the sample.
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() -
                                                               start)
                         .count());
  }
  Report(state, micros);
}

void BM_UpdateUnit(benchmark::State& state) {
  Fixture f(state.range(0) != 0);
  const auto& sids = f.state->Tables().TankSkillTable.at(STARTER).sids;
  UpdateUnitReq req;
  req.Id = KEY;
  req.CurrentId = req.Uid = STARTER;
  size_t turn = 0;
  Measure(state, [&] {
    req.Ott = f.ott;
    // Steps through the skill list and wraps: with 3 entries, turns 0 to 3 pick 0, 1, 2, 0.
    req.Sid1 = sids[turn++ % sids.size()];
    auto reply = f.state->Handle(req.Curi, nlohmann::json(req).dump());
    f.ott = Helper::Parse<BaseAck>(reply.body).Ott;
  });
}
// Wall-clock time also counts waits on the file, which CPU time would miss.
BENCHMARK(BM_UpdateUnit)->ArgName("file")->Arg(0)->Arg(1)->UseRealTime();

void BM_SignIn(benchmark::State& state) {
  Fixture f(state.range(0) != 0);
  Measure(state, [&] { f.SignIn(); });
}
BENCHMARK(BM_SignIn)->ArgName("file")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
