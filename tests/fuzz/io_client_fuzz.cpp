// Arbitrary bytes from the server as the battle client receives them: through the in-process
// pair in arbitrary pieces, or over loopback TCP. A step either hands whole frames to the
// owner or fails with IoClientError or InvalidDataError; nothing else escapes, no read goes
// past the buffer, and the client always ends.
//
// Input: a mode byte (bit 0 scrambling, bit 1 TCP), then pieces of a length byte and that many
// bytes (the last piece takes what is left).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "net/io_client.h"
#include "net/local_socket.h"
#include "net/tcp_socket.h"
#include "tests/fuzz/client_frames.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::span<const uint8_t>> Pieces(std::span<const uint8_t> input) {
  std::vector<std::span<const uint8_t>> pieces;
  while (!input.empty()) {
    const size_t n = std::min<size_t>(input[0] + 1u, input.size() - 1);
    pieces.push_back(input.subspan(1, n));
    input = input.subspan(1 + n);
  }
  return pieces;
}

// The owner's side of a step: one ping per step, every frame decoded.
struct Owner {
  ioengine::PingMessage ping{ioengine::MESSAGE_TYPE::PING, 1};
  std::vector<IPacket*> out{&ping};
  int frames = 0;

  void Init(IoClient& client, const std::string& host, int32_t port) {
    client.Init(
        host, port, [this] { return std::span<IPacket* const>(out); }, [] {},
        [this](std::span<const uint8_t> frame, ByteReader& reader) {
          ++frames;
          fuzz_support::DecodeReceived(frame, reader);
        });
  }
};

// True while the client lives; false once a step failed as the owner expects it may.
bool Step(IoClient& client) {
  try {
    client.Update();
    return client.HasSocket();
  } catch (const IoClientError&) {
    return false;
  } catch (const InvalidDataError&) {
    return false;
  }
}

void InProcess(std::span<const uint8_t> input) {
  LocalSocket::Destroy();
  LocalSocket server;
  IoClient client;
  Owner owner;
  owner.Init(client, "", 0);
  if (!client.Connected()) fuzz_support::Broken();
  for (auto piece : Pieces(input)) {
    server.Send(piece);
    if (!Step(client)) break;
  }
  // Whatever is queued is delivered one piece per step; then steps find nothing.
  for (int i = 0; i < 4 && Step(client); ++i) {
  }
  client.Destroy();
  LocalSocket::Destroy();
}

TcpSocket& Listener() {
  static TcpSocket listener;
  static const bool ok = listener.Listen(0, "127.0.0.1");
  if (!ok) fuzz_support::Broken();
  return listener;
}

void OverTcp(std::span<const uint8_t> input) {
  TcpSocket& listener = Listener();
  IoClient client;
  Owner owner;
  owner.Init(client, "127.0.0.1", listener.LocalPort());
  std::unique_ptr<TcpSocket> server;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!(server && client.Connected())) {
    if (!server) server = listener.Accept();
    if (Clock::now() > deadline) fuzz_support::Broken();
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  // The server writes everything and leaves; the client must end by itself.
  const int fd = server->Soc();
  size_t sent = 0;
  while (sent < input.size()) {
    const ssize_t n = ::send(fd, input.data() + sent, input.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  while (Step(client)) {
    if (Clock::now() > deadline) fuzz_support::Broken();  // a client that never ends
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  client.Destroy();
  server.reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  IoPack::EnableCipher((data[0] & 1) != 0);
  std::span<const uint8_t> input(data + 1, size - 1);
  if ((data[0] & 2) != 0) {
    OverTcp(input);
  } else {
    InProcess(input);
  }
  return 0;
}
