#pragma once
// The dedicated server's log writer: standard output, or a file that is rotated by size
// into FILE.1 .. FILE.count (the oldest dropped).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class LogFileSink {
 public:
  // "stdout" or an empty path writes to standard output; a rotation of 0 never rotates.
  LogFileSink(std::string path, int64_t rotation, int32_t count);
  ~LogFileSink();
  LogFileSink(const LogFileSink&) = delete;
  LogFileSink& operator=(const LogFileSink&) = delete;

  // False when the file cannot be opened.
  bool Open();
  void Write(std::string_view line);

 private:
  void Rotate();

  std::string _path;
  int64_t _rotation;
  int32_t _count;
  std::mutex _sync;
  FILE* _file = nullptr;
  bool _stdout = false;
  int64_t _size = 0;
};
