#pragma once
// Reads a tab-separated table text line by line, after skipping its header lines, and hands
// each line's cells to a handler.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

using TsvReaderHandler = std::function<void(const std::vector<std::string_view>& cells)>;

class TsvReader {
 public:
  // Lines end at "\r\n", "\r" or "\n"; empty lines are kept, so a text that ends with a line
  // break has an empty last line. The text must outlive the reader.
  TsvReader(std::string_view allText, size_t skipLines);

  const std::vector<std::string_view>& Lines() const { return _lines; }

  // Every line from index skipLines on, split at TAB with empty cells kept. A final empty line
  // (the text ended with a line break) is not a row and is not handed on.
  void Parse(const TsvReaderHandler& handler) const;

 private:
  std::vector<std::string_view> _lines;
  size_t _skipLines;
};
