// Arbitrary bytes as the stored user-key file: reading gives the key or nothing, never a
// fault; a key it gives seals back to a file that reads to the same key.
#include <cstddef>
#include <cstdint>
#include <span>

#include "backend/helper.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = fuzz_support::ScratchDir() / Helper::USER_KEY_FILE;
  fuzz_support::WriteFile(file, std::span(data, size));
  const auto key = Helper::ReadUserId(file);
  if (!key) return 0;
  if (!Helper::WriteUserId(file, *key)) fuzz_support::Broken();
  if (Helper::ReadUserId(file) != key) fuzz_support::Broken();
  return 0;
}
