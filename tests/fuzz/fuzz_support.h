// Helpers shared by the fuzz targets and their seed generators: a quiet log, a scratch folder
// of the process, whole-file reads and writes, and seed files named by a counter.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "net/log.h"
#include "t2_paths.h"

namespace fuzz_support {

[[noreturn]] inline void Broken() { __builtin_trap(); }
// A broken invariant worth naming in the crash log.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::fflush(stderr);
  __builtin_trap();
}

// Every rejected input logs; writing those lines would cost more than parsing.
inline void QuietLog() {
  Log::SetEngineSink([](int, std::string_view) {});
}

// A folder of this process, removed when it exits.
inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("t2-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchDir(), ec);
    });
    return d;
  }();
  return dir;
}

inline void WriteFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
  WriteFile(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The source tree's resources (the shipped stat tables, maps and table files).
inline std::filesystem::path SourceResources() {
  const char* env = std::getenv("T2_RESOURCES");
  return env != nullptr ? std::filesystem::path(env) : std::filesystem::path(T2_SOURCE_RESOURCES);
}

// Seed files for a generator: <dir>/seed-N holding a mode byte and the bytes.
class SeedWriter {
 public:
  explicit SeedWriter(std::filesystem::path dir) : _dir(std::move(dir)) {
    std::filesystem::create_directories(_dir);
  }
  void Write(uint8_t mode, std::string_view bytes) {
    std::string all(1, static_cast<char>(mode));
    all += bytes;
    WriteFile(_dir / ("seed-" + std::to_string(_count++)), all);
  }
  // A seed of a target whose input has no mode byte.
  void WriteRaw(std::string_view bytes) { WriteFile(_dir / ("seed-" + std::to_string(_count++)), bytes); }
  void Write(uint8_t mode, std::span<const uint8_t> bytes) {
    Write(mode, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  int Count() const { return _count; }
  void Report() const { std::printf("%d seeds in %s\n", _count, _dir.c_str()); }

 private:
  std::filesystem::path _dir;
  int _count = 0;
};

inline int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s CORPUS_DIR\n", self);
  return 2;
}

}  // namespace fuzz_support
