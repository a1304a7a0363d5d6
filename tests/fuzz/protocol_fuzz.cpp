// Arbitrary bytes against the frame layer, the seal, and every message and record decoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/io_pack.h"
#include "tests/fuzz/protocol_cases.h"

namespace {

using protocol_fuzz::Broken;
using protocol_fuzz::DECODERS;

// A received frame opened in place, then decoded by every class its kind byte may stand for;
// whatever decodes must frame again and open to the same body.
void ReceiveFrame(std::span<const uint8_t> input) {
  std::vector<uint8_t> buf(input.begin(), input.end());
  ByteStream ms(buf);
  try {
    IoPack::Unpack(buf, ms);
  } catch (const InvalidDataError&) {
    return;
  }
  if (ms.Position() != 6 || ms.Length() > buf.size()) Broken();
  ioengine::MESSAGE_TYPE kind = IoPack::GetMessageType(std::span<const uint8_t>(buf.data(), ms.Length()));
  std::span<const uint8_t> body(buf.data() + 6, ms.Length() - 6);
  for (const auto& decoder : DECODERS) {
    if (decoder.form != protocol_fuzz::Form::BODY || decoder.kind != kind ||
        kind == ioengine::MESSAGE_TYPE::NONE) {
      continue;
    }
    decoder.run(body);
  }
  // The plain body framed again opens back to itself.
  std::vector<uint8_t> frame(body.size() + 6);
  ByteStream out(frame);
  ByteWriter writer(out);
  struct Raw final : IPacket {
    std::span<const uint8_t> bytes;
    uint32_t Cmd() const override { return 0; }
    std::string_view CmdString() const override { return "Raw"; }
    void Pack(ByteWriter& w) const override { w.WriteBytes(bytes); }
    void Unpack(ByteReader&) override {}
  } raw;
  raw.bytes = body;
  if (IoPack::Pack(frame, out, writer, raw) != static_cast<int32_t>(frame.size())) Broken();
  ByteStream in(frame);
  IoPack::Unpack(frame, in);
  if (!std::equal(body.begin(), body.end(), frame.begin() + 6)) Broken();
}

void OpenSeal(std::span<const uint8_t> input) {
  std::vector<uint8_t> plain;
  try {
    plain = IoPack::Decrypt(input);
  } catch (const InvalidDataError&) {
    return;
  }
  if (plain.size() + 2 != input.size()) Broken();
  if (IoPack::Encrypt(plain, input[0]) != std::vector<uint8_t>(input.begin(), input.end())) Broken();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::span<const uint8_t> input(data + 1, size - 1);
  IoPack::EnableCipher((mode & 1) != 0);
  const uint8_t path = mode >> 1;
  if (path == protocol_fuzz::PATH_FRAME) {
    ReceiveFrame(input);
  } else if (path == protocol_fuzz::PATH_SEAL) {
    OpenSeal(input);
  } else {
    DECODERS[(path - protocol_fuzz::PATH_FIRST_DECODER) % DECODERS.size()].run(input);
  }
  return 0;
}
