/*
 * Writes the bytes under a temporary name in the target's own folder, which keeps the final rename
 * within one file system. Each step runs only if those before it succeeded.
 */
#include "platform/engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace t2::engine {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may accept only part of the bytes; the loop carries on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string Reason(const std::filesystem::path& file, int err) { return file.string() + ": " + std::strerror(err); }

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes, unsigned mode, std::string& error) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = file;
  temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  // O_EXCL: never write through a file or link someone else left under that name.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    error = Reason(temp, errno);
    return false;
  }
  // The mode given to open is cut down by the umask, so it is set again here.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved now because close and unlink may overwrite errno.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    error = Reason(file, err);
    ::unlink(temp.c_str());
  }
  return ok;
}

}  // namespace t2::engine
