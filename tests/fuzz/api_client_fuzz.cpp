// Arbitrary bytes from a game server as the reply of the lobby's one-shot request client:
// every call ends by itself with a final code, a success only with a whole decoded reply, and
// a failure always with a message.
//
// Input: a mode byte (bit 0 scrambling, bit 1 the reply is a ping instead of the game list),
// then pieces of a length byte and that many bytes, written one after the other before the
// server closes the connection.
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

#include "net/api.h"
#include "net/tcp_socket.h"
#include "tests/fuzz/client_frames.h"

namespace {

using Clock = std::chrono::steady_clock;

TcpSocket& Listener() {
  static TcpSocket listener;
  static const bool ok = listener.Listen(0, "127.0.0.1");
  if (!ok) fuzz_support::Broken();
  return listener;
}

void SendAll(int fd, std::span<const uint8_t> bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 100);
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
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
  TcpSocket& listener = Listener();

  ioengine::GameInfoListRequest request(ioengine::MESSAGE_TYPE::GAME_INFO_LIST);
  ioengine::GameInfoListResponse games;
  ioengine::PingMessage ping;
  IPacket& response = (data[0] & 2) != 0 ? static_cast<IPacket&>(ping) : static_cast<IPacket&>(games);
  API api;
  API::Routine call = api.Call("127.0.0.1", listener.LocalPort(), request, response);

  std::unique_ptr<TcpSocket> server;
  bool answered = false;
  const auto deadline = Clock::now() + std::chrono::seconds(8);
  while (call.Step()) {
    if (Clock::now() > deadline) fuzz_support::Broken();  // a call that never ends
    if (!server) server = listener.Accept();
    if (server && !answered) {
      // The request frame, then the reply pieces, then the close.
      uint8_t discard[256];
      while (::recv(server->Soc(), discard, sizeof discard, MSG_DONTWAIT) > 0) {
      }
      while (!input.empty()) {
        const size_t n = std::min<size_t>(input[0] + 1u, input.size() - 1);
        SendAll(server->Soc(), input.subspan(1, n));
        input = input.subspan(1 + n);
      }
      ::shutdown(server->Soc(), SHUT_WR);
      answered = true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  const int32_t code = api.Error();
  if (code == API::IN_PROGRESS) fuzz_support::Broken();
  if ((code == API::SUCCESS) != !api.ErrorMessage().has_value()) fuzz_support::Broken();
  return 0;
}
