/*
 * Builds and opens frames in place. Pack writes the body behind a placeholder head, sums the plain
 * bytes, scrambles them and only then fills in the head; Unpack reads the head, unscrambles and
 * checks the sum, so the checksum covers plain bytes on both ends. The frame path consults the
 * process-wide cipher flag, while Encrypt and Decrypt call the cipher whatever the flag says.
 * Frames mix the body length into the seed; blobs use the seed byte alone.
 */
#include "net/io_pack.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "net/cipher.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The sum of n bytes modulo 256, sixteen bytes a step where the processor has vectors.
uint8_t ByteSum(const uint8_t* p, size_t n) {
  uint64_t sum = 0;
  size_t i = 0;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // Sums each half's eight bytes into its 64-bit lane.
    acc = _mm_add_epi64(acc, _mm_sad_epu8(v, _mm_setzero_si128()));
  }
  // Each 64-bit lane holds the sum of its half of the blocks, so the total needs both.
  sum = static_cast<uint64_t>(_mm_cvtsi128_si64(acc)) +
        static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
#else
  constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
  while (i + 8 <= n) {
    // Each 16-bit lane gains at most 510 a step, so lanes are folded every 128 steps.
    uint64_t lanes = 0;
    // 128 steps of at most 510 reach 65280, which fits 16 bits; a 129th could make 65790 and carry
    // into the next lane.
    for (size_t steps = 0; steps < 128 && i + 8 <= n; ++steps, i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      lanes += (w & kLowBytes) + ((w >> 8) & kLowBytes);
    }
    for (int lane = 0; lane < 4; ++lane) sum += (lanes >> (16 * lane)) & 0xFFFF;
  }
#endif
  // A short body's last whole word in one step: two 16-bit lanes per byte pair cannot carry.
  if (i + 8 <= n) {
    // Reached only after the vector loop, which leaves up to 15 bytes: 29 bytes go as 16, then 8
    // here, then 5 singly.
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
    uint64_t lanes = (w & kLow) + ((w >> 8) & kLow);
    for (int lane = 0; lane < 4; ++lane) sum += (lanes >> (16 * lane)) & 0xFFFF;
    i += 8;
  }
  for (; i < n; ++i) sum += p[i];
  return static_cast<uint8_t>(sum);
}

std::atomic<bool> g_enable_cipher{false};

std::string SumMismatch(uint8_t stored, uint8_t computed) {
  return std::to_string(stored) + "," + std::to_string(computed);
}

void PutInt32(std::span<uint8_t> buf, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  // Lowest byte first whatever the host's byte order: 300 becomes 2C 01 00 00 in hex.
  for (int i = 0; i < 4; ++i) buf[i] = static_cast<uint8_t>(u >> (8 * i));
}

// seed + seed2 as the scrambler sees it (the table repeats every 255 seeds), without overflow.
int32_t SeedSum(int32_t seed, int32_t seed2) {
  // A body length near the 32-bit maximum plus a seed byte would overflow int32_t.
  int64_t sum = static_cast<int64_t>(seed) + seed2;
  return static_cast<int32_t>(sum % Cipher::TABLE_SIZE);
}

}  // namespace

bool IoPack::EnableCipher() { return g_enable_cipher.load(std::memory_order_relaxed); }

void IoPack::EnableCipher(bool on) { g_enable_cipher.store(on, std::memory_order_relaxed); }

int32_t IoPack::Pack(std::span<uint8_t> buf, ByteStream& ms, ByteWriter& writer,
                     const IPacket& req) {
  return Pack(buf, ms, writer, req, GetSeed());
}

int32_t IoPack::Pack(std::span<uint8_t> buf, ByteStream& ms, ByteWriter& writer,
                     const IPacket& req, uint8_t seed) {
  // The body goes in through the writer, but the checksum, scrambling and head go through buf, so
  // all three must share one storage.
  if (ms.Buffer().data() != buf.data() || &writer.Stream() != &ms) {
    throw std::invalid_argument("IoPack::Pack: writer, stream and buffer must belong together");
  }
  ms.Clear();
  // Placeholder bytes move the stream to HEADER_SIZE, where the body starts; the real head needs
  // the body's length and sum, known only later.
  writer.WriteInt32(0);
  writer.WriteByte(0);
  writer.WriteByte(0);
  req.Pack(writer);
  auto length = static_cast<int32_t>(ms.Length());
  int32_t n = length - HEADER_SIZE;
  // Must precede EncryptRef, since Unpack compares the sum of the unscrambled body.
  uint8_t checksum = Checksum(buf, HEADER_SIZE, length);
  // The cipher seed is body length plus seed byte, 10 + 7 = 17 for a ten-byte body with seed 7;
  // Unpack rebuilds it from the head.
  EncryptRef(n, seed, buf, HEADER_SIZE, n);
  PutInt32(buf, n);
  buf[LENGTH_SIZE] = seed;
  buf[LENGTH_SIZE + SEED2_SIZE] = checksum;
  return length;
}

std::optional<int32_t> IoPack::ReadBodyLength(std::span<const uint8_t> buf) {
  if (buf.size() < static_cast<size_t>(HEADER_SIZE)) return std::nullopt;
  uint32_t u = 0;
  for (int i = 0; i < LENGTH_SIZE; ++i) u |= static_cast<uint32_t>(buf[static_cast<size_t>(i)]) << (8 * i);
  // A set top bit comes out negative: FF FF FF FF reads as -1, which Unpack's minimum of 0
  // refuses.
  return static_cast<int32_t>(u);
}

void IoPack::Unpack(std::span<uint8_t> buf, ByteStream& ms) {
  if (ms.Buffer().data() != buf.data()) {
    throw std::invalid_argument("IoPack::Unpack: stream and buffer must belong together");
  }
  const size_t room = std::min(buf.size(), ms.Capacity());
  const std::optional<int32_t> body = ReadBodyLength(buf.first(room));
  if (!body) throw InvalidDataError("frame head incomplete: " + std::to_string(buf.size()) + " bytes");
  const int32_t n = *body;
  if (!BodyLengthIn(n, 0, static_cast<int64_t>(room) - HEADER_SIZE)) {
    throw InvalidDataError("invalid body length " + std::to_string(n) + " for a buffer of " +
                           std::to_string(room));
  }
  uint8_t seed = buf[LENGTH_SIZE];
  uint8_t stored = buf[LENGTH_SIZE + SEED2_SIZE];
  ms.SetLength(static_cast<size_t>(HEADER_SIZE) + static_cast<size_t>(n));
  ms.SetPosition(HEADER_SIZE);
  DecryptRef(n, seed, buf, HEADER_SIZE, n);
  uint8_t computed = Checksum(buf, HEADER_SIZE, HEADER_SIZE + n);
  // By now ms has moved and, with the cipher on, the body has been unscrambled in place, so the
  // buffer no longer holds the frame as received.
  if (computed != stored) throw InvalidDataError(SumMismatch(stored, computed));
}

ioengine::MESSAGE_TYPE IoPack::GetMessageType(std::span<const uint8_t> buf) {
  // A buffer of exactly six bytes has a head but no kind byte, so equality counts as NONE too.
  if (buf.size() <= static_cast<size_t>(HEADER_SIZE)) return ioengine::MESSAGE_TYPE::NONE;
  return static_cast<ioengine::MESSAGE_TYPE>(buf[HEADER_SIZE]);
}

uint8_t IoPack::GetSeed() {
  // One generator per thread: servers pack on their loop thread, tests and tools on others.
  thread_local std::minstd_rand engine{std::random_device{}()};
  thread_local std::uniform_int_distribution<int> seeds{0, 254};
  return static_cast<uint8_t>(seeds(engine));
}

uint8_t IoPack::Checksum(std::span<const uint8_t> buf, int32_t start, int32_t end) {
  // Empty ranges return before the bounds check, so a zero-length body has checksum 0.
  if (start >= end) return 0;
  if (start < 0 || static_cast<size_t>(end) > buf.size()) {
    throw std::out_of_range("IoPack::Checksum range " + std::to_string(start) + ".." +
                            std::to_string(end) + " beyond " + std::to_string(buf.size()));
  }
  return ByteSum(buf.data() + start, static_cast<size_t>(end - start));
}

void IoPack::EncryptRef(int32_t seed, int32_t seed2, std::span<uint8_t> buf, int32_t offset,
                        int32_t length) {
  if (EnableCipher()) Cipher::EncRef(SeedSum(seed, seed2), buf, offset, length);
}

void IoPack::DecryptRef(int32_t seed, int32_t seed2, std::span<uint8_t> buf, int32_t offset,
                        int32_t length) {
  if (EnableCipher()) Cipher::DecRef(SeedSum(seed, seed2), buf, offset, length);
}

std::vector<uint8_t> IoPack::Encrypt(std::span<const uint8_t> bytes) {
  return Encrypt(bytes, GetSeed());
}

std::vector<uint8_t> IoPack::Encrypt(std::span<const uint8_t> bytes, uint8_t seed) {
  std::vector<uint8_t> blob(bytes.size() + 2);
  std::copy(bytes.begin(), bytes.end(), blob.begin() + 2);
  uint8_t checksum = Checksum(bytes, 0, static_cast<int32_t>(bytes.size()));
  Cipher::EncRef(seed, blob, 2, static_cast<int32_t>(bytes.size()));
  blob[0] = seed;
  blob[1] = checksum;
  return blob;
}

std::vector<uint8_t> IoPack::Decrypt(std::span<const uint8_t> blob) {
  // Two bytes are enough: they open to an empty vector if the stored checksum is 0.
  if (blob.size() < 2) {
    throw InvalidDataError("sealed blob too short: " + std::to_string(blob.size()) + " bytes");
  }
  uint8_t seed = blob[0];
  uint8_t stored = blob[1];
  std::vector<uint8_t> plain(blob.begin() + 2, blob.end());
  Cipher::DecRef(seed, plain, 0, static_cast<int32_t>(plain.size()));
  uint8_t computed = Checksum(plain, 0, static_cast<int32_t>(plain.size()));
  if (computed != stored) throw InvalidDataError(SumMismatch(stored, computed));
  return plain;
}
