// The frame layer: a 6-byte head (body length, seed byte, checksum) in front of each message
// body, built and opened in place in an endpoint's fixed buffer, with optional scrambling.
// Also seals small byte arrays (the stored user key) with the same scrambler.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/byte_stream.h"
#include "net/message_type.h"
#include "net/packet.h"

class IoPack {
 public:
  static constexpr int32_t LENGTH_SIZE = 4;
  static constexpr int32_t SEED2_SIZE = 1;
  static constexpr int32_t CHECKSUM_SIZE = 1;
  static constexpr int32_t HEADER_SIZE = 6;

  // Both ends of a connection must agree; set once per process before the first frame.
  static bool EnableCipher();
  static void EnableCipher(bool on);

  // Frames `req` at offset 0 of `buf`, the buffer under `ms` and `writer`; returns the frame
  // length. A body that does not fit raises StreamFullError and produces no frame.
  static int32_t Pack(std::span<uint8_t> buf, ByteStream& ms, ByteWriter& writer,
                      const IPacket& req);
  // Same, with the seed byte given (0 to 254).
  static int32_t Pack(std::span<uint8_t> buf, ByteStream& ms, ByteWriter& writer,
                      const IPacket& req, uint8_t seed);

  // The body length that the frame head at the start of `buf` announces, or nullopt while
  // fewer than HEADER_SIZE bytes have arrived. The one reader of frame heads: every endpoint
  // holds the length to its own limits with BodyLengthIn before it waits for the body.
  static std::optional<int32_t> ReadBodyLength(std::span<const uint8_t> buf);
  // Compared in 64 bits, so that no announced length wraps into range.
  static constexpr bool BodyLengthIn(int64_t bodyLength, int64_t minBody, int64_t maxBody) {
    return bodyLength >= minBody && bodyLength <= maxBody;
  }

  // Opens the frame at offset 0 of `buf` in place and leaves `ms` (over `buf`) at the kind
  // byte, its length ending with the frame so that no decoder reads past it. A body length
  // beyond the buffer or a checksum mismatch raises InvalidDataError.
  static void Unpack(std::span<uint8_t> buf, ByteStream& ms);

  // The kind byte of an opened frame (NONE when the buffer holds no body byte).
  static ioengine::MESSAGE_TYPE GetMessageType(std::span<const uint8_t> buf);

  // A seed byte, 0 to 254, from this thread's own generator.
  static uint8_t GetSeed();

  static uint8_t Checksum(std::span<const uint8_t> buf, int32_t start, int32_t end);

  static void EncryptRef(int32_t seed, int32_t seed2, std::span<uint8_t> buf, int32_t offset,
                         int32_t length);
  static void DecryptRef(int32_t seed, int32_t seed2, std::span<uint8_t> buf, int32_t offset,
                         int32_t length);

  // A sealed blob: seed byte, checksum, scrambled bytes. Always scrambled.
  static std::vector<uint8_t> Encrypt(std::span<const uint8_t> bytes);
  static std::vector<uint8_t> Encrypt(std::span<const uint8_t> bytes, uint8_t seed);
  // The plain bytes of a sealed blob; a short blob or a checksum mismatch is InvalidDataError.
  static std::vector<uint8_t> Decrypt(std::span<const uint8_t> blob);
};
