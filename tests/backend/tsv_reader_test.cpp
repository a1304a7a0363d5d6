/*
 * Checks how TsvReader cuts a text into lines and tab-separated cells. Lines shows the raw split,
 * including an empty last line after a final break, while Parse leaves out the headers and that
 * last line.
 */
#include "backend/tsv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the cells into strings so that whole tables can be compared once Parse has returned.
std::vector<std::vector<std::string>> Rows(std::string_view text, size_t skip) {
  std::vector<std::vector<std::string>> rows;
  TsvReader(text, skip).Parse([&](const std::vector<std::string_view>& cells) {
    rows.emplace_back(cells.begin(), cells.end());
  });
  return rows;
}

TEST(TsvReader, SplitsLinesAtEveryKindOfLineBreak) {
  EXPECT_EQ(TsvReader("a\r\nb\rc\nd", 0).Lines(),
            (std::vector<std::string_view>{"a", "b", "c", "d"}));
  EXPECT_EQ(TsvReader("a\n\nb", 0).Lines(), (std::vector<std::string_view>{"a", "", "b"}));
  EXPECT_EQ(TsvReader("a\n", 0).Lines(), (std::vector<std::string_view>{"a", ""}));
}

// Rows need not be equally long: the second has two cells, the first three.
TEST(TsvReader, SkipsHeadersAndKeepsEmptyCells) {
  EXPECT_EQ(Rows("h1\nh2\n1\t\t3\n\tx", 2),
            (std::vector<std::vector<std::string>>{{"1", "", "3"}, {"", "x"}}));
}

TEST(TsvReader, TwoHeaderLinesGiveNoRows) {
  EXPECT_TRUE(Rows("h1\nh2", 2).empty());
  EXPECT_TRUE(Rows("h1\r\nh2\r\n", 2).empty());
  EXPECT_TRUE(Rows("", 2).empty());
}

// An inner empty line arrives as one empty cell.
TEST(TsvReader, AFinalLineBreakIsNoRowButAnInnerEmptyLineIs) {
  EXPECT_EQ(Rows("h\nh\na\n", 2), (std::vector<std::vector<std::string>>{{"a"}}));
  EXPECT_EQ(Rows("h\nh\n\na", 2), (std::vector<std::vector<std::string>>{{""}, {"a"}}));
}

}  // namespace
