/*
 * Cuts a text into line views once, in the constructor, and splits the rows into cells on demand;
 * lines and cells are views into the caller's text, not copies.
 */
#include "backend/tsv_reader.h"

TsvReader::TsvReader(std::string_view allText, size_t skipLines) : _skipLines(skipLines) {
  size_t start = 0;
  for (size_t i = 0; i < allText.size(); ++i) {
    char c = allText[i];
    if (c != '\r' && c != '\n') continue;
    _lines.push_back(allText.substr(start, i - start));
    // Steps over the LF of a CRLF pair, which would otherwise count as a second, empty line.
    if (c == '\r' && i + 1 < allText.size() && allText[i + 1] == '\n') ++i;
    start = i + 1;
  }
  _lines.push_back(allText.substr(start));
}

void TsvReader::Parse(const TsvReaderHandler& handler) const {
  size_t end = _lines.size();
  // Empty text holds one empty line, so it yields no rows.
  if (end > 0 && _lines.back().empty()) --end;
  std::vector<std::string_view> cells;
  for (size_t i = _skipLines; i < end; ++i) {
    cells.clear();
    std::string_view line = _lines[i];
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string_view::npos;
         tab = line.find('\t', start)) {
      cells.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    cells.push_back(line.substr(start));
    handler(cells);
  }
}
