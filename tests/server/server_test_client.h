// A blocking loopback client for the dedicated server tests: sends framed messages, reads
// what is ready without blocking, and tells an orderly close from a reset.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "net/byte_stream.h"
#include "net/io_pack.h"
#include "net/message_type.h"
#include "net/packet.h"

namespace servertest {

struct Frame {
  ioengine::MESSAGE_TYPE type;
  std::vector<uint8_t> body;  // from the kind byte

  template <class T>
  T As() const {
    // The stream is given a vector it may change, and the copy keeps the stored frame intact, so
    // As can be called repeatedly.
    std::vector<uint8_t> copy = body;
    ByteStream stream(copy, copy.size());
    ByteReader reader(stream);
    T msg;
    msg.Unpack(reader);
    return msg;
  }
};

// Owns one socket descriptor, hence no copying: two owners would close the same number twice.
class RawClient {
 public:
  enum class State { Open, Closed, Reset };

  explicit RawClient(uint16_t port) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) throw std::runtime_error("connect");
    // Small writes leave at once instead of being gathered, which matters to tests that send a
    // frame in pieces.
    int one = 1;
    ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  }
  ~RawClient() {
    if (_fd >= 0) ::close(_fd);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  static std::vector<uint8_t> FrameOf(const IPacket& message) {
    // Room for the largest body the tests allow, 2042 bytes, plus the six header bytes.
    std::vector<uint8_t> buf(2048);
    ByteStream ms(buf);
    ByteWriter writer(ms);
    // The returned size covers header and body, and the buffer is cut to it.
    int32_t size = IoPack::Pack(buf, ms, writer, message);
    buf.resize(static_cast<size_t>(size));
    return buf;
  }

  void SendBytes(std::span<const uint8_t> bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
      // would end the test process. A failed send drops the rest quietly; Read is what finds out
      // the state.
      ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }
  void Send(const IPacket& message) { SendBytes(FrameOf(message)); }

  // Reads what is ready and opens every whole frame.
  void Read() {
    uint8_t chunk[8192];
    while (_state == State::Open) {
      ssize_t n = ::recv(_fd, chunk, sizeof(chunk), MSG_DONTWAIT);
      if (n > 0) {
        _pending.insert(_pending.end(), chunk, chunk + n);
        continue;
      }
      // Zero bytes mean that the server ended the stream in order. When there is simply nothing to
      // read, recv fails with another error and the state stays Open.
      if (n == 0) _state = State::Closed;
      else if (errno == ECONNRESET) _state = State::Reset;
      break;
    }
    // Runs even after a close or reset, so whole frames that arrived before it are still
    // delivered.
    while (true) {
      const std::optional<int32_t> len = IoPack::ReadBodyLength(_pending);
      // An incomplete frame stays in _pending until a later Read brings the rest.
      if (!len || *len < 0 || _pending.size() < static_cast<size_t>(*len) + IoPack::HEADER_SIZE) break;
      const auto frameEnd = _pending.begin() + *len + IoPack::HEADER_SIZE;
      std::vector<uint8_t> buf(_pending.begin(), frameEnd);
      _pending.erase(_pending.begin(), frameEnd);
      ByteStream ms(buf, buf.size());
      // Has to come before the type and body are taken, as both are read from buf afterwards.
      IoPack::Unpack(buf, ms);
      frames.push_back(Frame{IoPack::GetMessageType(buf), std::vector<uint8_t>(buf.begin() + IoPack::HEADER_SIZE, buf.end())});
    }
  }

  // Closes with a zero linger: the server sees a reset.
  void Abort() {
    // Linger switched on with zero seconds makes close drop the connection at once.
    linger l{1, 0};
    ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
    ::close(_fd);
    _fd = -1;
  }
  void Shutdown() {
    ::close(_fd);
    // Keeps the destructor from closing a number the system may have given to another socket by
    // then.
    _fd = -1;
  }

  // Changes only inside Read, so a test has to keep reading to notice a close or reset.
  State GetState() const { return _state; }
  size_t Count(ioengine::MESSAGE_TYPE type) const {
    size_t n = 0;
    for (const auto& f : frames) n += f.type == type ? 1 : 0;
    return n;
  }

  std::vector<Frame> frames;

 private:
  int _fd = -1;
  State _state = State::Open;
  std::vector<uint8_t> _pending;
};

}  // namespace servertest
