#pragma once
// Replaces a file's contents all at once: the bytes go to a fresh temporary beside it, are
// flushed to disk, and the temporary is renamed over the file. On any failure the old file
// stays as it was and the temporary is removed.
#include <filesystem>
#include <string>
#include <string_view>

namespace t2::engine {

class AtomicFile {
 public:
  // Mode bits of the new file (0600 keeps it private). The folder must exist. On failure
  // `error` says why (file name and system reason).
  static bool Write(const std::filesystem::path& file, std::string_view bytes, unsigned mode, std::string& error);
};

}  // namespace t2::engine
