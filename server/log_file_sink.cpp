/*
 * Writes each log line whole under one mutex and flushes it at once, keeping a count of the file's
 * bytes to decide when to rotate; Open must succeed before Write puts anything out.
 */
#include "server/log_file_sink.h"

#include <filesystem>
#include <system_error>

LogFileSink::LogFileSink(std::string path, int64_t rotation, int32_t count)
    : _path(std::move(path)), _rotation(rotation), _count(count), _stdout(_path.empty() || _path == "stdout") {}

LogFileSink::~LogFileSink() {
  if (_file != nullptr && !_stdout) std::fclose(_file);
}

bool LogFileSink::Open() {
  std::lock_guard lock(_sync);
  if (_stdout) {
    _file = stdout;
    return true;
  }
  _file = std::fopen(_path.c_str(), "a");
  if (_file == nullptr) return false;
  std::error_code ec;
  auto size = std::filesystem::file_size(_path, ec);
  _size = ec ? 0 : static_cast<int64_t>(size);
  return true;
}

void LogFileSink::Write(std::string_view line) {
  std::lock_guard lock(_sync);
  if (_file == nullptr) return;
  // The 1 is the line's newline. With a rotation of 100 and 90 bytes written, 9 characters still
  // fit and 10 rotate first; an empty file takes a line of any length.
  if (!_stdout && _rotation > 0 && _size > 0 && _size + static_cast<int64_t>(line.size()) + 1 > _rotation) Rotate();
  if (_file == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), _file);
  std::fputc('\n', _file);
  std::fflush(_file);
  _size += static_cast<int64_t>(line.size()) + 1;
}

void LogFileSink::Rotate() {
  std::fclose(_file);
  _file = nullptr;
  std::error_code ec;
  if (_count <= 0) {
    std::filesystem::remove(_path, ec);
  } else {
    std::filesystem::remove(_path + "." + std::to_string(_count), ec);
    // From the oldest down, so no rename hits a name still in use: with a count of 3, .2 becomes
    // .3, then .1 becomes .2.
    for (int32_t i = _count - 1; i >= 1; --i) {
      std::filesystem::rename(_path + "." + std::to_string(i), _path + "." + std::to_string(i + 1), ec);
    }
    std::filesystem::rename(_path, _path + ".1", ec);
  }
  _file = std::fopen(_path.c_str(), "w");
  _size = 0;
}
