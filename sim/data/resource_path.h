#pragma once
// Finds the built-in text resources ("Data/stat", "Data/Map/map01", ...) under one resource
// root: an explicit override (server configuration), else $T2_RESOURCES, else a "resources"
// folder next to the running binary or in ../share/t2, else the source tree's copy.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class Resources {
 public:
  // The text of one resource and the file it came from.
  struct Text {
    std::string content;
    std::filesystem::path file;
  };

  // Overrides the root for the rest of the process; an empty path drops the override.
  static void SetRoot(const std::filesystem::path& root);
  static std::filesystem::path Root();

  // True for a relative resource path of plain names ("Data/Map/map01"): letters, digits,
  // '_' and '-' between single slashes. Nothing else is ever turned into a file path.
  static bool IsValidPath(std::string_view resourcePath);

  // The file that holds a resource: <root>/<resourcePath>.txt; nothing for an invalid path.
  static std::optional<std::filesystem::path> FileOf(std::string_view resourcePath);

  // The resource's text; nothing when the path is invalid or the file cannot be read.
  static std::optional<Text> Read(std::string_view resourcePath);

 private:
  static std::optional<std::filesystem::path>& Override();
};
