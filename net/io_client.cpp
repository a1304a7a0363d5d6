/*
 * Drives one connection by polling: Init builds the buffers and starts the connect, OnConnect
 * records the outcome, and each Update then reads before it sends. Received bytes gather in one
 * buffer, from which ProcessMessage cuts whole frames for the response callback. The state is
 * atomic and the error text has its own lock, because the completion may run on another thread.
 * Failures found during a step close the socket and then throw.
 */
#include "net/io_client.h"

#include <cstring>

#include "net/io_pack.h"
#include "net/local_socket.h"
#include "net/log.h"
#include "net/tcp_socket.h"

IoClient::~IoClient() { Close(); }

void IoClient::Init(const std::string& host, int32_t port, ON_REQUEST onRequest, ON_REQUEST_END onRequestEnd,
                    ON_RESPONSE onResponse) {
  Close();
  _host = host;
  _port = port;
  // Set before Connect, because the completion may run inside that call and its result must not be
  // overwritten.
  _state.store(State::Connecting, std::memory_order_release);
  {
    std::lock_guard lock(_errorSync);
    _connectError.clear();
  }
  _bufWriter.assign(BUF_WRITER_SIZE, 0);
  _msWriter.emplace(_bufWriter);
  _writer.emplace(*_msWriter);
  _bufReader.assign(BUF_READER_SIZE, 0);
  _msReader.emplace(_bufReader);
  _reader.emplace(*_msReader);
  _bufReaderSize = 0;
  _onRequest = std::move(onRequest);
  _onRequestEnd = std::move(onRequestEnd);
  _onResponse = std::move(onResponse);
  if (host.empty()) _soc = std::make_unique<LocalSocket>();
  else _soc = std::make_unique<TcpSocket>();
  _soc->Connect(host, port, [this](std::error_code error) { OnConnect(error); });
}

void IoClient::OnConnect(std::error_code error) {
  if (error) {
    Log::Error("OnConnect error:" + error.message());
    {
      std::lock_guard lock(_errorSync);
      _connectError = error.message();
    }
    // Published after the text is stored, so a step that sees Failed also finds the reason.
    _state.store(State::Failed, std::memory_order_release);
    return;
  }
  _state.store(State::Connected, std::memory_order_release);
}

void IoClient::Close() {
  // Destroying the socket abandons a connect in flight before its completion can run.
  _soc.reset();
}

void IoClient::Fail(const std::string& text) {
  // With the socket gone first, an Update after the throw returns at once.
  Close();
  throw IoClientError(text);
}

void IoClient::Update() {
  if (!_soc) return;
  const State state = _state.load(std::memory_order_acquire);
  if (state == State::Failed) {
    // Reported once, so the owner can end the battle instead of waiting for a connection.
    _state.store(State::Reported, std::memory_order_release);
    std::string text;
    {
      std::lock_guard lock(_errorSync);
      text = _connectError;
    }
    Fail("OnConnect error:" + text);
  }
  if (state != State::Connected) return;
  ReadAll();
  SendAll();
}

void IoClient::Receive() {
  if (_soc && _state.load(std::memory_order_acquire) == State::Connected) ReadAll();
}

void IoClient::ReadAll() {
  if (!Connected() || !_soc || !_soc->PollRecv() || _bufReaderSize >= BUF_READER_SIZE) return;
  const int32_t n = _soc->Recv(_bufReader, _bufReaderSize);
  if (n < 0) Fail("read error:" + std::to_string(n));
  if (n == 0) Fail("disconnected by server");
  _bufReaderSize += n;
  while (ProcessMessage()) {
  }
}

bool IoClient::ProcessMessage() {
  const std::optional<int32_t> body =
      IoPack::ReadBodyLength(std::span<const uint8_t>(_bufReader).first(static_cast<size_t>(_bufReaderSize)));
  if (!body) return false;
  const int32_t n = *body;
  // Checked before waiting for the body, since a bad length could leave the client waiting for
  // bytes that never come.
  if (!IoPack::BodyLengthIn(n, MIN_MESSAGE_SIZE, MAX_MESSAGE_SIZE))
    Fail("invalid bodySize:" + std::to_string(n) + "/_bufReaderSize:" + std::to_string(_bufReaderSize));
  const int32_t frame = n + IoPack::HEADER_SIZE;
  if (_bufReaderSize < frame) return false;
  IoPack::Unpack(std::span<uint8_t>(_bufReader).first(static_cast<size_t>(frame)), *_msReader);
  if (_onResponse) _onResponse(std::span<const uint8_t>(_bufReader).first(static_cast<size_t>(frame)), *_reader);
  const int32_t rest = _bufReaderSize - frame;
  _bufReaderSize = rest;
  // The rest moves to the front, so the next frame starts at offset 0 again. With 60 bytes held
  // and a 20-byte frame, bytes 20 to 59 move to 0 to 39; the ranges overlap, hence memmove.
  if (rest == 0) return false;
  std::memmove(_bufReader.data(), _bufReader.data() + frame, static_cast<size_t>(rest));
  // A body has at least one byte, so a rest no longer than the header cannot hold a whole frame.
  return rest > IoPack::HEADER_SIZE;
}

void IoClient::SendAll() {
  // Close leaves the state at Connected, so the socket is tested as well; a response callback may
  // have closed it earlier in this step.
  if (!Connected() || !_soc) return;
  if (_onRequest) {
    for (IPacket* message : _onRequest()) {
      if (message != nullptr) Send(*message);
    }
  }
  if (_onRequestEnd) _onRequestEnd();
}

void IoClient::Send(const IPacket& message) {
  if (!Connected() || !_soc) return;
  const int32_t size = IoPack::Pack(_bufWriter, *_msWriter, *_writer, message);
  const int32_t n = _soc->Send(std::span<const uint8_t>(_bufWriter).first(static_cast<size_t>(size)));
  if (n < 0) Fail("SendNonblock failed:" + std::to_string(n) + "/" + std::to_string(size));
}
