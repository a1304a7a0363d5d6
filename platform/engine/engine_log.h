#pragma once
// The engine's log: the sink behind Log. It echoes every line to stderr and keeps the most recent
// lines so that tests and diagnostics can read back what was logged.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace t2::engine {

struct LogLine {
  int level = 0;  // Log::LEVEL_DEBUG, LEVEL_INFO or LEVEL_ERROR
  std::string text;
};

class EngineLog {
 public:
  static constexpr size_t KEPT_LINES = 2000;

  // Makes this log Log's engine sink. Idempotent.
  static void Install();
  static void Write(int level, std::string_view line);
  static std::vector<LogLine> Lines();
  // Number of kept lines that contain `fragment`.
  static size_t Count(std::string_view fragment);
  static void Clear();
  static void SetEcho(bool echo);
};

}  // namespace t2::engine
