/*
 * Checks how date values move between text, JSON and Unix milliseconds in UTC. Parse yields an
 * optional that is empty for refused text, while from_json reports bad input by throwing
 * InvalidDataError. The current time comes from a clock callback shared through Util, so the test
 * that installs one also removes it.
 */
#include "data/date_time.h"

#include <gtest/gtest.h>

#include "core/util.h"
#include "net/byte_stream.h"

namespace {

using namespace std::chrono;

TEST(DateTime, NewValueIsTheEarliestDate) {
  EXPECT_EQ(DateTime().ToIso8601(), "0001-01-01T00:00:00Z");
}

TEST(DateTime, ParsesTheIso8601FormsOfOtherSerializers) {
  const int64_t base = DateTime::Parse("2026-12-26T05:05:26Z")->UnixMs();
  // Offsets are subtracted to reach UTC: 01:35:26 at -03:30 is 05:05:26. Missing seconds count as
  // 0, hence -26000, and a bare date means midnight, hence -18326000.
  struct Case {
    const char* text;
    int64_t deltaMs;
  } cases[] = {
      {"2026-12-26T05:05:26Z", 0},
      {"2026-12-26T05:05:26", 0},  // no zone: UTC
      {"2026-12-26 05:05:26", 0},
      {"2026-12-26T05:05:26.5Z", 500},
      {"2026-12-26T05:05:26.1234567Z", 123},
      {"2026-12-26T06:05:26+01:00", 0},
      {"2026-12-26T01:35:26-03:30", 0},
      {"2026-12-26T05:05", -26000},
      {"2026-12-26", -(5 * 3600 + 5 * 60 + 26) * 1000},
  };
  for (const auto& c : cases) {
    auto parsed = DateTime::Parse(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->UnixMs() - base, c.deltaMs) << c.text;
  }
  // The cases above compare differences only; this pins the absolute value, so a constant shift in
  // Parse cannot go unnoticed.
  EXPECT_EQ(base, 1798261526000);
}

TEST(DateTime, RefusesTextsThatAreNoDate) {
  for (const char* text :
       {"", "2026", "2026-13-01", "2026-02-30", "2026-12-26T25:00:00", "2026-12-26T05:05:26Q",
        "2026-12-26T05:05:26Z trailing", "yesterday", "2026-12-26T05:05:26."})
    EXPECT_FALSE(DateTime::Parse(text)) << text;
}

TEST(DateTime, WritesUtcWithMillisecondsOnlyWhenPresent) {
  EXPECT_EQ(DateTime::FromUnixMs(1798261526000).ToIso8601(), "2026-12-26T05:05:26Z");
  EXPECT_EQ(DateTime::FromUnixMs(1798261526042).ToIso8601(), "2026-12-26T05:05:26.042Z");
  auto back = DateTime::Parse(DateTime::FromUnixMs(1798261526042).ToIso8601());
  EXPECT_EQ(back->UnixMs(), 1798261526042);
}

TEST(DateTime, JsonNullKeepsTheValueAndOtherTypesAreInvalid) {
  DateTime value = DateTime::FromUnixMs(5000);
  from_json(nlohmann::json(nullptr), value);
  EXPECT_EQ(value.UnixMs(), 5000);
  EXPECT_THROW(from_json(nlohmann::json(12), value), InvalidDataError);
  EXPECT_THROW(from_json(nlohmann::json("not a date"), value), InvalidDataError);
}

TEST(DateTime, DateIsMidnightOfTheDay) {
  EXPECT_EQ(DateTime::Parse("2026-12-26T23:59:59.999Z")->Date().ToIso8601(),
            "2026-12-26T00:00:00Z");
}

TEST(DateTime, UtcNowReadsTheInstalledClock) {
  int64_t now = 1'800'000'000'123;
  // The callback holds now by reference, so the later += is seen by the next UtcNow without
  // installing it again.
  Util::SetClock([&now] { return now; });
  EXPECT_EQ(DateTime::UtcNow().UnixMs(), 1'800'000'000'123);
  now += 90'000;
  EXPECT_EQ(DateTime::UtcNow().UnixMs(), 1'800'000'090'123);
  // Drops the callback before now goes out of scope; a later UtcNow would otherwise read a dead
  // local.
  Util::SetClock({});
}

}  // namespace
