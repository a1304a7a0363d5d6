// The socket abstraction under the game protocol: a TCP socket or the in-process pair.
// Expected network conditions come back as return values (and log lines), never as throws.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <system_error>

class ISocket {
 public:
  // The connect completion: an empty error on success.
  using CALLBACK = std::function<void(std::error_code error)>;

  virtual ~ISocket() = default;

  virtual void Connect(const std::string& host, int32_t port, CALLBACK cb) = 0;
  // Sends one whole frame; the bytes taken in this call, or -1.
  virtual int32_t Send(std::span<const uint8_t> frame) = 0;
  // Reads into `buf` from `offset`; the bytes read, 0 when the peer has closed, -1 on an error.
  virtual int32_t Recv(std::span<uint8_t> buf, int32_t offset) = 0;
  // True when a Recv has something to report (data, the peer's close or an error).
  virtual bool PollRecv() = 0;
  virtual void Close() = 0;

 protected:
  ISocket() = default;
  ISocket(const ISocket&) = delete;
  ISocket& operator=(const ISocket&) = delete;
};
