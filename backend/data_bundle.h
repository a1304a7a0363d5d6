#pragma once
// The data bundle of the version check: base64 text of a Brotli stream of the JSON object
// {"Files": {file name: table text}}.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "data/json_record.h"

struct DataFiles {
  std::map<std::string, std::string> Files;
  bool operator==(const DataFiles&) const = default;
};
T2_JSON_RECORD(DataFiles, Files)

class DataBundle {
 public:
  // Decompressed bundles larger than this are refused rather than inflated.
  static constexpr size_t MAX_DECOMPRESSED_SIZE = 32u << 20;

  // Throws InvalidDataError for bad base64, a bad or oversized Brotli stream, or a text that is
  // not a JSON object with Files.
  static DataFiles Decode(std::string_view bundle);
  static std::string Encode(const DataFiles& files);

  static std::string Base64Encode(std::string_view bytes);
  static std::string Base64Decode(std::string_view text);
  static std::string BrotliCompress(std::string_view bytes);
  static std::string BrotliDecompress(std::string_view bytes, size_t maxSize);
};
