// Seeds of the server configuration fuzz target: a full configuration as a dedicated server
// runs with, one that logs to standard output, and one with keys of the wrong kinds.
#include <nlohmann/json.hpp>

#include "tests/fuzz/fuzz_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return fuzz_support::Usage(argv[0]);
  fuzz_support::SeedWriter seeds(argv[1]);
  nlohmann::json full = {
      {"server",
       {{"name", "local-1"}, {"region", "local"}, {"host", "127.0.0.1"}, {"port", 7777},
        {"min_message_size", 1}, {"max_message_size", 2048}, {"max_user_count", 100},
        {"api_uri", "http://127.0.0.1:8080/"}, {"enable_status_report", true}, {"enable_cipher", true},
        {"allow_create_game", false}}},
      {"crash_report", {{"endpoint", ""}, {"debug", false}, {"trace_sample_rate", 0.25}}},
      {"log", {{"path", "server.log"}, {"level", "info"}, {"rotation", "10MB"}, {"count", 5}}},
      {"game",
       {{"data_dir", "data"},
        {"modes",
         {{{"game_mode", 4}, {"map_id", 1}, {"max_user_count", 10}, {"game_data", ""}},
          {{"game_mode", 1}, {"map_id", 2}, {"max_user_count", 4},
           {"game_data", R"({"mission":3,"totalCount":10,"timeSec":300})"}}}}}}};
  nlohmann::json stdoutLog = full;
  stdoutLog["log"] = {{"path", "stdout"}, {"level", "debug"}};
  nlohmann::json wrongKinds = {
      {"server", {{"port", "7777"}, {"max_user_count", 1.5e3}, {"enable_cipher", "TRUE"}, {"name", 3}}},
      {"log", {{"path", "x"}, {"rotation", "512k"}, {"count", "many"}}},
      {"game", {{"modes", {1, "two", {{"map_id", "3"}}}}}}};
  // The configuration file has no mode byte: each seed is the file itself.
  for (const nlohmann::json* j : {&full, &stdoutLog, &wrongKinds}) seeds.WriteRaw(j->dump(2));
  seeds.WriteRaw(R"({"log":{"path":"x","rotation":"1gb"}})");
  seeds.Report();
  return 0;
}
