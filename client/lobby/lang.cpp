/*
 * Turns a tab-separated table into a map from key to text for one language and answers lookups
 * from it. Init finds the language's column in the first line, then stores that column's cell of
 * each later row under the row's first cell. The map is shared by the whole process, so lookups
 * fail until Init has filled it.
 */
#include "client/lobby/lang.h"

#include <stdexcept>
#include <vector>

#include "net/log.h"
#include "platform/engine/platform.h"

namespace {

[[maybe_unused]] const int kResetHook = t2::engine::Platform::AddResetHook([] { Lang::Reset(); });

// Lines end in CR LF, LF or CR.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.push_back(text.substr(start, i - start));
    // CR LF counts as one break: "a\r\nb" gives "a" and "b" with no empty line between.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

std::vector<std::string_view> Cells(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
    out.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  // The rest after the last tab is a cell even when empty, so a line yields at least one cell and
  // cells[0] exists for a blank line too.
  out.push_back(line.substr(start));
  return out;
}

}  // namespace

bool Lang::Init(std::string_view lang, std::string_view text) {
  _language = std::string(lang);
  _dic.clear();
  if (text.empty()) return false;
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty()) return false;
  const std::vector<std::string_view> header = Cells(lines[0]);
  // Column 0 holds the keys, so 0 can also mean "not found"; a language name in the first header
  // cell does not count as a match.
  size_t column = 0;
  for (size_t i = 0; i < header.size() && column == 0; ++i)
    if (header[i] == lang) column = i;
  if (column == 0) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> cells = Cells(lines[i]);
    // Rows too short for the column are skipped; a blank line has one cell and falls out here.
    if (cells.size() <= column) continue;
    if (!_dic.emplace(std::string(cells[0]), std::string(cells[column])).second)
      throw std::runtime_error("An item with the same key has already been added. Key: " + std::string(cells[0]));
  }
  return true;
}

std::string Lang::Get(std::string_view key) {
  auto it = _dic.find(key);
  if (it == _dic.end()) {
    Log::Error("not exist Lang key:" + std::string(key));
    return std::string(key);
  }
  std::string out = it->second;
  // The search resumes just after the new line break: "a<br>b" becomes "a\nb" and goes on from
  // index 2.
  for (size_t at = out.find("<br>"); at != std::string::npos; at = out.find("<br>", at + 1)) out.replace(at, 4, "\n");
  return out;
}

void Lang::Reset() {
  _language.clear();
  _dic.clear();
}
