/*
 * Finds the resource folder and reads the shipped tables into one DataFiles set, keyed by file
 * name.
 */
#pragma once
// The table files under the resource root, as the data bundle carries them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "backend/data_bundle.h"
#include "backend/static_data.h"
#include "t2_paths.h"

inline std::filesystem::path ResourceRoot() {
  // The environment variable takes precedence over the path built into the tests.
  const char* env = std::getenv("T2_RESOURCES");
  return env != nullptr ? std::filesystem::path(env) : std::filesystem::path(T2_SOURCE_RESOURCES);
}

inline std::string ReadText(const std::filesystem::path& file) {
  // Binary mode keeps line breaks as stored. A file that cannot be opened yields an empty text,
  // not an error.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline DataFiles ShippedTableFiles() {
  DataFiles files;
  for (auto name : StaticData::FileNames())
    files.Files[std::string(name)] = ReadText(ResourceRoot() / "Tables" / std::string(name));
  return files;
}
