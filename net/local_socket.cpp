#include "net/local_socket.h"

#include <algorithm>
#include <string>

#include "net/log.h"

LocalSocket::Queue LocalSocket::_sendQueue;
LocalSocket::Queue LocalSocket::_recvQueue;
int32_t LocalSocket::_nextId = 0;

LocalSocket::LocalSocket() : _id(_nextId++) {}

void LocalSocket::Connect(const std::string&, int32_t, CALLBACK cb) {
  if (cb) cb({});
}

int32_t LocalSocket::Send(std::span<const uint8_t> frame) {
  Outgoing().emplace_back(frame.begin(), frame.end());
  return static_cast<int32_t>(frame.size());
}

int32_t LocalSocket::Recv(std::span<uint8_t> buf, int32_t offset) {
  Queue& in = Incoming();
  if (in.empty()) return 0;
  const std::vector<uint8_t>& frame = in.front();
  if (offset < 0 || static_cast<size_t>(offset) > buf.size() || frame.size() > buf.size() - static_cast<size_t>(offset)) {
    Log::Error("LocalSocket.Recv no room: frame:" + std::to_string(frame.size()) + " offset:" +
               std::to_string(offset) + " buffer:" + std::to_string(buf.size()));
    return -1;
  }
  std::copy(frame.begin(), frame.end(), buf.begin() + offset);
  const auto n = static_cast<int32_t>(frame.size());
  in.pop_front();
  return n;
}

bool LocalSocket::PollRecv() { return !Incoming().empty(); }

void LocalSocket::Destroy() {
  _sendQueue.clear();
  _recvQueue.clear();
  _nextId = 0;
}
