/*
 * Tests the bundle format that carries data files as one text: the files become JSON, the JSON is
 * Brotli-compressed, and the result is Base64-encoded. Decode undoes the layers in reverse and
 * must throw InvalidDataError whichever one is malformed.
 */
#include "backend/data_bundle.h"

#include <gtest/gtest.h>

#include "net/byte_stream.h"

namespace {

TEST(DataBundle, EncodedFilesDecodeToTheSameFiles) {
  DataFiles files;
  files.Files["a.txt"] = "h\th\nh\th\n1\t2";
  files.Files["b.txt"] = "\xea\xb0\x80 utf-8";
  EXPECT_EQ(DataBundle::Decode(DataBundle::Encode(files)), files);
}

TEST(DataBundle, Base64FollowsTheStandardAlphabetWithPadding) {
  struct Case {
    const char* plain;
    const char* encoded;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xff\xfe", "//4="}};
  // The cases cover two, one and no padding characters, and the slash of the standard alphabet.
  for (const auto& c : cases) {
    EXPECT_EQ(DataBundle::Base64Encode(c.plain), c.encoded);
    EXPECT_EQ(DataBundle::Base64Decode(c.encoded), c.plain);
  }
}

TEST(DataBundle, RefusesEveryMalformedLayer) {
  const std::string json = R"({"Files":{"a.txt":"x"}})";
  auto bundle = [](std::string_view text) {
    return DataBundle::Base64Encode(DataBundle::BrotliCompress(text));
  };
  const std::string valid = bundle(json);
  // Each case breaks one layer. Cutting four characters removes a whole Base64 group, so the text
  // still decodes and the failure falls to Brotli.
  const std::string cases[] = {
      "Zm9!",  // not base64
      "Zm9",   // base64 cut short
      "Z=9v",  // padding inside
      DataBundle::Base64Encode("plain bytes, not a Brotli stream"),
      valid.substr(0, valid.size() - 4),   // Brotli stream cut short
      bundle("[1,2]"),                     // not an object
      bundle(R"({"Other":{}})"),           // no Files
      bundle(R"({"Files":{"a.txt":5}})"),  // a file that is not a text
      bundle("{not json"),
  };
  for (const auto& c : cases) EXPECT_THROW(DataBundle::Decode(c), InvalidDataError) << c;
  // Shows that the uncut bundle is accepted, so the refusals come from the damage.
  EXPECT_EQ(DataBundle::Decode(valid).Files.at("a.txt"), "x");
}

TEST(DataBundle, DecompressionStopsAtTheSizeLimit) {
  // The text is 1,048,576 bytes: a limit one byte lower is refused, an equal one accepted.
  const std::string big(1 << 20, 'a');  // compresses to a few bytes
  const std::string compressed = DataBundle::BrotliCompress(big);
  EXPECT_LT(compressed.size(), 1000u);
  EXPECT_THROW(DataBundle::BrotliDecompress(compressed, big.size() - 1), InvalidDataError);
  EXPECT_EQ(DataBundle::BrotliDecompress(compressed, big.size()), big);
}

}  // namespace
