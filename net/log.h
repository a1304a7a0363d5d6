// Levelled logging used by every subsystem: a threshold, the engine's log as the sink, and the
// dedicated server's line format. Callable from any thread; the caller's place is captured.
#pragma once

#include <array>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

class Log {
 public:
  static constexpr int TYPE_ENGINE = 1;
  static constexpr int TYPE_CONSOLE = 2;
  static constexpr int LEVEL_DEBUG = 0;
  static constexpr int LEVEL_INFO = 1;
  static constexpr int LEVEL_ERROR = 2;
  static constexpr std::array<std::string_view, 3> PREFIX{"D", "I", "E"};

  // Takes a level and a finished line.
  using Writer = std::function<void(int level, std::string_view line)>;

  // TYPE_ENGINE keeps the writer as it is, TYPE_CONSOLE selects WriteConsole, any other type `write`.
  static void Init(int type, int level, Writer write = {});
  // "debug", "info" or "error"; any other text means debug.
  static void Init(int type, std::string_view level, Writer write = {});

  static bool CheckLevel(int level);

  static void Debug(std::string_view text, std::source_location where = std::source_location::current());
  static void Info(std::string_view text, std::source_location where = std::source_location::current());
  static void Error(std::string_view text, std::source_location where = std::source_location::current());

  // "P|yyyy-MM-dd HH:mm:ss|file|line|method: text" with the local time and the bare file name.
  static std::string MakeBuffer(int level, std::string_view text, std::string_view callerFilePath,
                                int callerFileLineNumber, std::string_view callerMethod);
  static void WriteConsole(int level, std::string_view line);

  // Replaces the engine's log (an empty sink restores the default, which writes to stderr).
  // Lines reach the sink one at a time, whichever thread logs them.
  static void SetEngineSink(Writer sink);

  static int Type();
  static int Level();
  // The writer chosen by Init (empty until then).
  static Writer CurrentWriter();

  // The bare method name from a compiler's function signature ("void a::B::Run(int)" -> "Run").
  static std::string_view MethodName(std::string_view signature);

 private:
  static void Write(int level, std::string_view text, const std::source_location& where);
};
