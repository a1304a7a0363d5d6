// The battle client's end of a game connection: each step reads what has arrived and hands
// every whole frame to its owner, then frames and sends the owner's messages. Connects over
// TCP, or to the in-process server when the host is empty.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/byte_stream.h"
#include "net/i_socket.h"
#include "net/packet.h"

// A failure of a step: lost or broken connection, bad frame, failed connect.
class IoClientError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IoClient {
 public:
  static constexpr int32_t BUF_WRITER_SIZE = 2048;
  static constexpr int32_t BUF_READER_SIZE = 8192;
  static constexpr int32_t MIN_MESSAGE_SIZE = 1;
  static constexpr int32_t MAX_MESSAGE_SIZE = 2048;

  // The messages to send in this step; the owner keeps the list until ON_REQUEST_END.
  using ON_REQUEST = std::function<std::span<IPacket* const>()>;
  using ON_REQUEST_END = std::function<void()>;
  // One opened frame: the receive buffer and the reader at the kind byte (offset 6). The body
  // must be decoded before returning, since the buffer is reused.
  using ON_RESPONSE = std::function<void(std::span<const uint8_t> buf, ByteReader& reader)>;

  IoClient() = default;
  // Safe while a connect is in flight: the completion never runs afterwards.
  ~IoClient();
  IoClient(const IoClient&) = delete;
  IoClient& operator=(const IoClient&) = delete;

  // With an empty host the in-process pair is used and the client is connected on return.
  void Init(const std::string& host, int32_t port, ON_REQUEST onRequest, ON_REQUEST_END onRequestEnd,
            ON_RESPONSE onResponse);

  // Reads, then sends. Throws IoClientError (or the frame layer's InvalidDataError, or what the
  // owner's callbacks throw) for a failure; a failed connect is raised by the first step after
  // it was reported. Does nothing before the connect completes and after Close.
  void Update();
  // Only the reading half of Update: hands over the frames that have arrived, sends nothing.
  void Receive();

  void Destroy() { Close(); }
  void Close();

  bool Connected() const { return _state.load(std::memory_order_acquire) == State::Connected; }
  bool ConnectFailed() const { return _state.load(std::memory_order_acquire) == State::Failed; }
  bool HasSocket() const { return _soc != nullptr; }

  // The connect completion (a worker thread for TCP).
  void OnConnect(std::error_code error);

 private:
  enum class State { Connecting, Connected, Failed, Reported };

  void ReadAll();
  bool ProcessMessage();
  void SendAll();
  void Send(const IPacket& message);
  [[noreturn]] void Fail(const std::string& text);

  std::string _host;
  int32_t _port = 0;
  std::unique_ptr<ISocket> _soc;
  std::atomic<State> _state{State::Connecting};
  std::mutex _errorSync;
  std::string _connectError;

  std::vector<uint8_t> _bufWriter;
  std::optional<ByteStream> _msWriter;
  std::optional<ByteWriter> _writer;
  std::vector<uint8_t> _bufReader;
  std::optional<ByteStream> _msReader;
  std::optional<ByteReader> _reader;
  int32_t _bufReaderSize = 0;

  ON_REQUEST _onRequest;
  ON_REQUEST_END _onRequestEnd;
  ON_RESPONSE _onResponse;
};
