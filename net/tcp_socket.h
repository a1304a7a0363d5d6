// A non-blocking TCP socket of the operating system with a pending-send buffer: connects on a
// worker thread, and listens, accepts and resets for the dedicated server.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "net/byte_buffer.h"
#include "net/i_socket.h"

class TcpSocket : public ISocket {
 public:
  static constexpr size_t SEND_BUFFER_SIZE = 8192;

  TcpSocket();
  // Adopts a connected non-blocking descriptor (what Accept hands out).
  explicit TcpSocket(int fd);
  // Closes the socket; a connect still in flight is abandoned and never calls back.
  ~TcpSocket() override;

  // IPv4; a name is resolved here, on the calling thread. A failure before the connect is
  // under way calls `cb` at once on this thread; otherwise `cb` runs later on a worker thread.
  void Connect(const std::string& host, int32_t port, CALLBACK cb) override;
  // Sends the pending bytes first, then the frame; what the socket does not take stays
  // pending for the next Send. -1 on an error or when the pending buffer would overflow.
  int32_t Send(std::span<const uint8_t> frame) override;
  // Appends the frame to the pending bytes without a system call; -1 when the socket is
  // closed or the pending buffer would overflow.
  int32_t Queue(std::span<const uint8_t> frame);
  // Sends the pending bytes in one go; what the socket does not take stays pending. The
  // bytes sent, or -1 on an error.
  int32_t Flush();
  // The raw loop: sends until done or the socket would block; the bytes sent, or -1.
  int32_t SendNonblock(std::span<const uint8_t> buf, size_t offset, size_t size);
  // Reads until the buffer is full or nothing more is ready (a short read ends it). Bytes read
  // before the peer's close or an error are returned first; the close (0) or error (-1) comes
  // with a later call.
  int32_t Recv(std::span<uint8_t> buf, int32_t offset) override;
  bool PollRecv() override;
  void Close() override;
  // Closes with a zero linger so that the peer sees a reset.
  void Reset();

  // Listens on `port` (0: any free port) of `address`, without blocking, with address reuse.
  bool Listen(uint16_t port, const std::string& address = "0.0.0.0");
  // One waiting connection with no-delay on, or nothing.
  std::unique_ptr<TcpSocket> Accept();

  // The descriptor, or -1.
  int Soc() const { return _soc.load(std::memory_order_acquire); }
  uint16_t LocalPort() const;
  const ByteBuffer& SendBuf() const { return _sendBuf; }
  // Send system calls made so far.
  uint64_t SendCalls() const { return _sendCalls; }

 private:
  struct Attempt;
  static void FinishConnect(std::shared_ptr<Attempt> attempt);
  void AbandonConnect();

  std::atomic<int> _soc{-1};
  ByteBuffer _sendBuf{SEND_BUFFER_SIZE};
  uint64_t _sendCalls = 0;
  bool _recvClosed = false;  // the peer's close, seen after data that was returned first
  bool _recvFailed = false;  // the same for an error
  std::shared_ptr<Attempt> _attempt;  // a connect in flight
};
