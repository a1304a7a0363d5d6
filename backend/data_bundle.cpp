/*
 * Packs a set of named text files into one string and unpacks it again. Encode goes from JSON
 * through Brotli to base64, and Decode undoes the steps in reverse, checking each layer before the
 * next one sees it. Malformed input ends in InvalidDataError, so a caller gets either a complete
 * set of files or an exception.
 */
#include "backend/data_bundle.h"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <memory>

#include "net/byte_stream.h"

std::string DataBundle::Base64Encode(std::string_view bytes) {
  // Four characters for every started group of three bytes: 5 bytes give 4 * ((5 + 2) / 3) = 8.
  // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator and is
  // not counted in `n`.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string DataBundle::Base64Decode(std::string_view text) {
  // Standard alphabet with padding: the length is a multiple of four and nothing else appears.
  if (text.size() % 4 != 0) throw InvalidDataError("data bundle: base64 length");
  // Checked by hand because EVP_DecodeBlock tolerates surrounding white space. '=' passes only in
  // the last two places.
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '/' || (c == '=' && i + 2 >= text.size());
    if (!ok) throw InvalidDataError("data bundle: not base64");
  }
  // Catches a lone '=' before the last character, as in "QQ=A".
  if (text.size() >= 2 && text[text.size() - 2] == '=' && text.back() != '=')
    throw InvalidDataError("data bundle: base64 padding");
  std::string out(3 * (text.size() / 4), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0) throw InvalidDataError("data bundle: not base64");
  // EVP_DecodeBlock counts padding as zero bytes, so they are cut off here: "QQ==" yields n = 3
  // and pad = 2, leaving the single byte "A".
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

std::string DataBundle::BrotliCompress(std::string_view bytes) {
  // `size` is the buffer's capacity going into the compressor and the number of bytes written
  // coming out. A bound of zero means none could be computed.
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) size = bytes.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                             bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

// Inflates through a fixed buffer, so memory grows with the real output and not with a size
// claimed by the input. The unique_ptr releases the decoder on every exit, including the throws.
std::string DataBundle::BrotliDecompress(std::string_view bytes, size_t maxSize) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) throw std::bad_alloc();
  std::string out;
  const uint8_t* next_in = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t avail_in = bytes.size();
  uint8_t chunk[16384];
  for (;;) {
    uint8_t* next_out = chunk;
    size_t avail_out = sizeof chunk;
    BrotliDecoderResult r = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in,
                                                          &avail_out, &next_out, nullptr);
    size_t produced = sizeof chunk - avail_out;
    // Tested before appending, so `out` never exceeds the limit, though it may reach it exactly.
    // With a limit of 20000, a full chunk of 16384 passes and a further 5000 bytes throw.
    if (out.size() + produced > maxSize)
      throw InvalidDataError("data bundle: decompressed size above the limit");
    out.append(reinterpret_cast<const char*>(chunk), produced);
    if (r == BROTLI_DECODER_RESULT_SUCCESS) {
      if (avail_in != 0) throw InvalidDataError("data bundle: bytes after the Brotli stream");
      return out;
    }
    if (r == BROTLI_DECODER_RESULT_ERROR)
      throw InvalidDataError("data bundle: not a Brotli stream");
    // The whole input was supplied at once, so a request for more means it is incomplete. The
    // remaining result, a full output buffer, goes round the loop again.
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
      throw InvalidDataError("data bundle: Brotli stream cut short");
  }
}

DataFiles DataBundle::Decode(std::string_view bundle) {
  std::string text = BrotliDecompress(Base64Decode(bundle), MAX_DECOMPRESSED_SIZE);
  // With exceptions switched off, a syntax error comes back as a discarded value, which the next
  // line turns into InvalidDataError.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw InvalidDataError("data bundle: not a JSON object");
  auto files = j.find("Files");
  if (files == j.end() || !files->is_object())
    throw InvalidDataError("data bundle: no Files object");
  DataFiles out;
  // Members beside "Files" are ignored, but one entry that is not a string rejects the whole
  // bundle.
  for (auto it = files->begin(); it != files->end(); ++it) {
    if (!it.value().is_string())
      throw InvalidDataError("data bundle: file " + it.key() + " is not a text");
    out.Files[it.key()] = it.value().get<std::string>();
  }
  return out;
}

std::string DataBundle::Encode(const DataFiles& files) {
  // Uses the JSON conversion defined for DataFiles. dump() throws when a text is not valid UTF-8,
  // so binary content cannot be packed as it is.
  nlohmann::json j = files;
  return Base64Encode(BrotliCompress(j.dump()));
}
