/*
 * Proves that the test program links with BuildProbe and can call it.
 */
#include <gtest/gtest.h>
namespace t2 { int BuildProbe(); }
TEST(BuildProbe, Links) { EXPECT_EQ(t2::BuildProbe(), 1); }
