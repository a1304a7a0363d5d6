// Seeds of the user-key file fuzz target: files written by the lobby's own writer for a
// real key, an empty key and a key with characters outside ASCII.
#include <string>

#include "backend/helper.h"
#include "tests/fuzz/fuzz_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return fuzz_support::Usage(argv[0]);
  fuzz_support::SeedWriter seeds(argv[1]);
  const auto file = fuzz_support::ScratchDir() / Helper::USER_KEY_FILE;
  for (const std::string& key : {Helper::NewGuid(), std::string(), std::string("ключ-\xE2\x82\xAC")}) {
    if (!Helper::WriteUserId(file, key)) return 1;
    seeds.WriteRaw(fuzz_support::ReadText(file));
  }
  seeds.Report();
  return 0;
}
