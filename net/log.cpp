/*
 * Filters messages by level, formats the rest into one line and hands it, under a shared lock, to
 * the sink, or to stderr when none is set. Type and level are atomics, so the level check takes no
 * lock. The writer chosen by Init is kept apart from the sink and handed out by CurrentWriter.
 */
#include "net/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <new>

namespace {

std::atomic<int> g_type{Log::TYPE_ENGINE};
std::atomic<int> g_level{Log::LEVEL_DEBUG};

// One lock for both the writer and the sink: lines reach a sink one at a time, and a sink that
// logs from inside itself (same thread) does not deadlock. The state is never destroyed, so
// worker threads still finishing during process exit can log safely.
struct State {
  std::recursive_mutex lock;
  Log::Writer writer;
  Log::Writer sink;
};

State& TheState() {
  alignas(State) static unsigned char storage[sizeof(State)];
  // The static holds only a pointer, so no destructor is registered for the State; its initialiser
  // runs once even if several threads log first.
  static State* state = ::new (static_cast<void*>(storage)) State();
  return *state;
}
std::recursive_mutex& Lock() { return TheState().lock; }
Log::Writer& WriterSlot() { return TheState().writer; }
Log::Writer& SinkSlot() { return TheState().sink; }

void WriteStderr(int, std::string_view line) {
  std::string out(line);
  // Line and newline go out in a single fwrite, rather than as two separate writes to the stream.
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

std::string LocalTimeText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  // The reentrant form matters because Write builds the line before taking the lock, so several
  // threads may be here at once.
  localtime_r(&now, &tm);
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return std::string(buf, n);
}

std::string_view BareFileName(std::string_view path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

void Log::Init(int type, int level, Writer write) {
  std::lock_guard lock(Lock());
  g_type = type;
  g_level = level;
  // The engine type takes the new type and level but leaves an earlier writer in place.
  if (type == TYPE_ENGINE) return;
  // The console type ignores the writer passed in.
  WriterSlot() = type == TYPE_CONSOLE ? Writer(&Log::WriteConsole) : std::move(write);
}

void Log::Init(int type, std::string_view level, Writer write) {
  // An unrecognised level name falls back to debug, which lets the most through.
  int n = LEVEL_DEBUG;
  if (level == "info") n = LEVEL_INFO;
  else if (level == "error") n = LEVEL_ERROR;
  Init(type, n, std::move(write));
}

bool Log::CheckLevel(int level) { return level >= g_level.load(); }

void Log::Debug(std::string_view text, std::source_location where) { Write(LEVEL_DEBUG, text, where); }
void Log::Info(std::string_view text, std::source_location where) { Write(LEVEL_INFO, text, where); }
void Log::Error(std::string_view text, std::source_location where) { Write(LEVEL_ERROR, text, where); }

void Log::Write(int level, std::string_view text, const std::source_location& where) {
  // Checked before formatting, so a filtered message costs no time lookup or string building.
  if (!CheckLevel(level)) return;
  const std::string line = MakeBuffer(level, text, where.file_name(), static_cast<int>(where.line()),
                                      MethodName(where.function_name()));
  std::lock_guard lock(Lock());
  // An empty sink counts as none, so SetEngineSink with an empty function brings back stderr.
  if (SinkSlot()) SinkSlot()(level, line);
  else WriteStderr(level, line);
}

std::string Log::MakeBuffer(int level, std::string_view text, std::string_view callerFilePath,
                            int callerFileLineNumber, std::string_view callerMethod) {
  // The range check keeps a level without a prefix from indexing past the table; it prints as "?".
  const std::string_view prefix =
      level >= 0 && level < static_cast<int>(PREFIX.size()) ? PREFIX[static_cast<size_t>(level)] : "?";
  std::string out;
  out.reserve(64 + text.size());
  out.append(prefix).append("|").append(LocalTimeText()).append("|");
  out.append(BareFileName(callerFilePath)).append("|").append(std::to_string(callerFileLineNumber));
  out.append("|").append(callerMethod).append(": ").append(text);
  return out;
}

void Log::WriteConsole(int, std::string_view line) {
  std::lock_guard lock(Lock());
  std::string out(line);
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void Log::SetEngineSink(Writer sink) {
  std::lock_guard lock(Lock());
  SinkSlot() = std::move(sink);
}

int Log::Type() { return g_type.load(); }
int Log::Level() { return g_level.load(); }

Log::Writer Log::CurrentWriter() {
  // The copy is made under the lock, so a concurrent Init cannot change the writer halfway through
  // it.
  std::lock_guard lock(Lock());
  return WriterSlot();
}

std::string_view Log::MethodName(std::string_view signature) {
  // Cut the parameter list at the first '(' outside template brackets, then keep the last name.
  int depth = 0;
  size_t end = signature.size();
  for (size_t i = 0; i < signature.size(); ++i) {
    const char c = signature[i];
    // Brackets are tracked so that the parenthesis in "std::function<void(int)> A::B(int)" does
    // not end the head early; the result is "B".
    if (c == '<') ++depth;
    else if (c == '>' && depth > 0) --depth;
    else if (c == '(' && depth == 0) {
      end = i;
      break;
    }
  }
  std::string_view head = signature.substr(0, end);
  const size_t colon = head.rfind("::");
  if (colon != std::string_view::npos) head = head.substr(colon + 2);
  // Still needed after the cut at "::", which may belong to the return type: "std::string Foo()"
  // leaves "string Foo" and then "Foo".
  const size_t space = head.find_last_of(' ');
  if (space != std::string_view::npos) head = head.substr(space + 1);
  // With no name left, the whole signature is returned rather than an empty method.
  return head.empty() ? signature : head;
}
