/*
 * Keeps logged lines in one process-wide buffer behind a single mutex, which the methods that
 * touch the buffer or the echo flag take, so they may be called from several threads.
 */
#include "platform/engine/engine_log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "net/log.h"

namespace t2::engine {

namespace {

struct State {
  std::mutex mutex;
  std::deque<LogLine> lines;
  bool echo = true;
};

State& S() {
  // Built on first use, so logging works even during static initialisation.
  static State s;
  return s;
}

}  // namespace

void EngineLog::Install() { Log::SetEngineSink(&EngineLog::Write); }

void EngineLog::Write(int level, std::string_view line) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.lines.push_back({level, std::string(line)});
  // Drops the oldest line once there are more than KEPT_LINES.
  if (s.lines.size() > KEPT_LINES) s.lines.pop_front();
  if (s.echo) {
    // The newline is joined first so that line and ending go out in one call.
    std::string out(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
  }
}

std::vector<LogLine> EngineLog::Lines() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // A copy, which stays valid after the lock is released.
  return {s.lines.begin(), s.lines.end()};
}

size_t EngineLog::Count(std::string_view fragment) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  size_t n = 0;
  for (const LogLine& l : s.lines) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

void EngineLog::Clear() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

void EngineLog::SetEcho(bool echo) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

}  // namespace t2::engine
