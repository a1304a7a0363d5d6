/*
 * Maps a resource path to a .txt file under the resource root and reads it whole. Read goes
 * through FileOf, which checks the path before it asks Root for the folder. The root is worked out
 * anew on each call, so SetRoot affects every later lookup; its shared override has no lock, so
 * set it before other threads read.
 */
#include "sim/data/resource_path.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include "t2_paths.h"

namespace fs = std::filesystem;

namespace {

// Explicit ranges keep the test independent of the locale.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '-';
}

bool IsDirectory(const fs::path& p) {
  // The error_code form does not throw; a folder that is missing or cannot be examined counts as
  // absent.
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::optional<fs::path> BesideBinary() {
  std::error_code ec;
  // This link is a Linux feature; where it cannot be read, Root moves on to its next choice.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  fs::path dir = exe.parent_path();
  // For /opt/bin/game this tries /opt/bin/resources, then /opt/bin/../share/t2/resources.
  for (const fs::path& candidate : {dir / "resources", dir / ".." / "share" / "t2" / "resources"})
    if (IsDirectory(candidate)) return candidate;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path>& Resources::Override() {
  // A local static is built on first use, so it is ready even for calls made during static
  // initialisation.
  static std::optional<fs::path> root;
  return root;
}

void Resources::SetRoot(const fs::path& root) {
  if (root.empty()) {
    Override().reset();
  } else {
    Override() = root;
  }
}

fs::path Resources::Root() {
  if (Override()) return *Override();
  // A variable set to an empty string counts as unset. The folder it names is not tested here, so
  // a wrong one shows up as a failed read.
  if (const char* env = std::getenv("T2_RESOURCES"); env != nullptr && *env != '\0') return env;
  if (auto beside = BesideBinary()) return *beside;
#ifdef T2_SOURCE_RESOURCES
  return T2_SOURCE_RESOURCES;
#else
  return "resources";
#endif
}

bool Resources::IsValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  bool previousSlash = false;
  for (char c : path) {
    if (c == '/') {
      if (previousSlash) return false;
      previousSlash = true;
    } else if (IsNameChar(c)) {
      previousSlash = false;
    } else {
      return false;  // '.' included: no "..", no extension games
    }
  }
  return true;
}

std::optional<fs::path> Resources::FileOf(std::string_view resourcePath) {
  if (!IsValidPath(resourcePath)) return std::nullopt;
  // The suffix is added after the check, because '.' is not allowed in a resource path.
  return Root() / (std::string(resourcePath) + ".txt");
}

std::optional<Resources::Text> Resources::Read(std::string_view resourcePath) {
  auto file = FileOf(resourcePath);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  // An empty file sets the fail state on content, not on in, so the result is an empty text and
  // not a missing one.
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return Text{content.str(), *file};
}
