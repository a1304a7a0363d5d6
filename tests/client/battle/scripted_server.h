#pragma once
// The server end of the in-process pair, owned by a test: it reads every frame the session
// sends and answers with exact messages. Made before the battle scene, so it holds queue id 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "net/byte_stream.h"
#include "net/io_pack.h"
#include "net/local_socket.h"
#include "net/message_type.h"
#include "net/packet.h"

namespace t2::test {

struct SentFrame {
  ioengine::MESSAGE_TYPE type = ioengine::MESSAGE_TYPE::NONE;
  std::vector<uint8_t> body;

  template <class T>
  T As() const {
    std::vector<uint8_t> copy = body;
    ByteStream stream(copy, copy.size());
    ByteReader reader(stream);
    T msg;
    msg.Unpack(reader);
    return msg;
  }
};

class ScriptedServer {
 public:
  ScriptedServer() : _buf(8192), _ms(_buf), _writer(_ms) {}

  // Everything the session sent since the last call, in order.
  std::vector<SentFrame> Drain() {
    std::vector<SentFrame> out;
    while (_soc.PollRecv()) {
      std::vector<uint8_t> frame(8192);
      const int32_t n = _soc.Recv(frame, 0);
      if (n <= 0) break;
      frame.resize(static_cast<size_t>(n));
      ByteStream ms(frame);
      IoPack::Unpack(frame, ms);
      SentFrame f;
      f.type = IoPack::GetMessageType(frame);
      f.body.assign(frame.begin() + IoPack::HEADER_SIZE, frame.end());
      out.push_back(std::move(f));
    }
    return out;
  }

  void Send(const IPacket& message) {
    const int32_t size = IoPack::Pack(_buf, _ms, _writer, message);
    _soc.Send(std::span<const uint8_t>(_buf).first(static_cast<size_t>(size)));
  }
  // Raw bytes as one frame, for broken input.
  void SendRaw(std::vector<uint8_t> frame) { _soc.Send(frame); }

  LocalSocket& Socket() { return _soc; }

 private:
  LocalSocket _soc;
  std::vector<uint8_t> _buf;
  ByteStream _ms;
  ByteWriter _writer;
};

}  // namespace t2::test
