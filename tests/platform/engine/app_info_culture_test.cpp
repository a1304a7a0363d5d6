/*
 * Checks how AppInfo writes numbers and times under settings changed on the object itself, without
 * touching the machine's locale.
 */
#include "platform/engine/app_info.h"

#include <gtest/gtest.h>

namespace t2::engine {
namespace {

// Exact halves are not rounded away from zero: -1234.5 gives -1,234 and 12345.25 gives 12345.2. A
// value that rounds to zero loses its minus sign.
TEST(AppInfoCulture, NumbersFollowTheDeviceSeparators) {
  AppInfo app;
  struct Case {
    double value;
    int decimals;
    bool grouped;
    const char* text;
  };
  for (const Case c : {Case{0, 0, true, "0"}, Case{999, 0, true, "999"}, Case{1000, 0, true, "1,000"},
                       Case{1234567, 0, true, "1,234,567"}, Case{-1234.5, 0, true, "-1,234"},
                       Case{-0.2, 0, true, "0"}, Case{1.5, 4, true, "1.5000"}, Case{12345.25, 1, false, "12345.2"}})
    EXPECT_EQ(app.FormatNumber(c.value, c.decimals, c.grouped), c.text) << c.value;
  app.groupSeparator = ".";
  app.decimalSeparator = ",";
  EXPECT_EQ(app.FormatNumber(1234567.5, 1), "1.234.567,5");
}

TEST(AppInfoCulture, LocalTimesUseTheWholeOffsetMinutesIncluded) {
  AppInfo app;
  const int64_t noon = 1'767'268'800'000;  // 2026-01-01 12:00:00 UTC
  // 330 minutes turn 12:00 into 17:30, and -90 into 10:30. FormatDateTime ignores the offset.
  app.SetUtcOffsetMinutes(330);
  EXPECT_EQ(app.UtcOffsetMinutes(noon), 330);
  EXPECT_EQ(app.FormatLocalDateTime(noon), "2026-01-01 17:30:00");
  EXPECT_EQ(app.FormatDateTime(noon), "2026-01-01 12:00:00");
  app.SetUtcOffsetMinutes(-90);
  EXPECT_EQ(app.FormatLocalDateTime(noon), "2026-01-01 10:30:00");
  app.dateTimePattern = "d/M/yy H:mm";
  EXPECT_EQ(app.FormatDateTime(noon), "1/1/26 12:00");
}

// The expected value is chosen at compile time, so this test and the engine must be built with the
// same NDEBUG setting.
TEST(AppInfoCulture, TheDebugFlagFollowsTheBuildType) {
#ifdef NDEBUG
  EXPECT_FALSE(AppInfo().debugBuild);
#else
  EXPECT_TRUE(AppInfo().debugBuild);
#endif
}

}  // namespace
}  // namespace t2::engine
