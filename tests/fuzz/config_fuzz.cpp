// Arbitrary bytes as the server configuration file: loading answers true or false and never
// throws, every key reads without undefined behaviour, and the game list holds no more games
// than the file lists.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "net/config.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLog();
  // A refused file prints its reason to standard output.
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, STDOUT_FILENO);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = fuzz_support::ScratchDir() / "server.json";
  fuzz_support::WriteFile(file, std::span(data, size));
  if (!Config::LoadConfig(file.string())) return 0;
  const nlohmann::json modes = Config::GetArray("game.modes");
  if (Config::gameConfigs.size() != modes.size()) fuzz_support::Broken();
  // The lookups the server makes beyond LoadConfig read any kind of value.
  (void)Config::GetBool("server.allow_create_game");
  (void)Config::GetFloat("server.port");
  (void)Config::GetInt("log.level");
  (void)Config::GetString("game.modes");
  try {
    (void)Config::GetSize("server.name");
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return 0;
}
