// Arbitrary text as the reply of every endpoint of the game API server: each reply record
// either reads it or refuses it with InvalidDataError; what it reads writes back to a text
// that reads to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/helper.h"
#include "tests/fuzz/api_replies.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

template <class T>
void Reply(std::string_view text) {
  T ack;
  try {
    ack = Helper::Parse<T>(text);
  } catch (const InvalidDataError&) {
    return;
  }
  const std::string once = nlohmann::json(ack).dump();
  T again;
  try {
    again = Helper::Parse<T>(once);
  } catch (const InvalidDataError&) {
    fuzz_support::Broken();
  }
  if (nlohmann::json(again).dump() != once) fuzz_support::Broken();
  // The envelope every caller reads first.
  try {
    (void)Helper::Parse<BaseAck>(text);
  } catch (const InvalidDataError&) {
    fuzz_support::Broken();
  }
}

using ReplyFn = void (*)(std::string_view);
#define T2_REPLY_ENTRY(T) Reply<T>,
constexpr ReplyFn kReplies[] = {T2_API_REPLIES(T2_REPLY_ENTRY)};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  kReplies[data[0] % std::size(kReplies)](text);
  return 0;
}
