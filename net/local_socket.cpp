/*
 * Passes whole frames between two ends in one process through a pair of static ring queues. Send
 * copies a frame into the queue the other end reads; Recv copies the oldest one out and then frees
 * its slot for reuse.
 */
#include "net/local_socket.h"

#include <algorithm>
#include <bit>
#include <string>

#include "net/log.h"

LocalSocket::Queue LocalSocket::_sendQueue;
LocalSocket::Queue LocalSocket::_recvQueue;
int32_t LocalSocket::_nextId = 0;

void LocalSocket::Queue::Push(std::span<const uint8_t> frame) {
  if (_count == _slots.size()) {
    // Full: straighten the ring so the new slot goes behind the newest frame.
    std::rotate(_slots.begin(), _slots.begin() + static_cast<std::ptrdiff_t>(_head), _slots.end());
    _head = 0;
    _slots.emplace_back();
  }
  _largest = std::max(_largest, frame.size());
  // The ring wraps: with 4 slots, head 3 and 2 frames queued, the next goes to slot 1.
  std::vector<uint8_t>& slot = _slots[(_head + _count) % _slots.size()];
  // _largest already covers this frame, so the reserve suffices: a largest frame of 300 bytes
  // gives room for 512.
  if (slot.capacity() < frame.size()) slot.reserve(std::bit_ceil(_largest));
  slot.assign(frame.begin(), frame.end());
  ++_count;
}

void LocalSocket::Queue::Pop() {
  // Also keeps the modulo below from dividing by zero while no slot exists.
  if (_count == 0) return;
  _head = (_head + 1) % _slots.size();
  --_count;
}

LocalSocket::LocalSocket() : _id(_nextId++) {}

void LocalSocket::Connect(const std::string&, int32_t, CALLBACK cb) {
  if (cb) cb({});
}

int32_t LocalSocket::Send(std::span<const uint8_t> frame) {
  Outgoing().Push(frame);
  return static_cast<int32_t>(frame.size());
}

int32_t LocalSocket::Recv(std::span<uint8_t> buf, int32_t offset) {
  Queue& in = Incoming();
  if (in.Empty()) return 0;
  const std::vector<uint8_t>& frame = in.Front();
  // The offset is checked first, so the unsigned subtraction cannot wrap.
  if (offset < 0 || static_cast<size_t>(offset) > buf.size() || frame.size() > buf.size() - static_cast<size_t>(offset)) {
    Log::Error("LocalSocket.Recv no room: frame:" + std::to_string(frame.size()) + " offset:" +
               std::to_string(offset) + " buffer:" + std::to_string(buf.size()));
    return -1;
  }
  std::copy(frame.begin(), frame.end(), buf.begin() + offset);
  const auto n = static_cast<int32_t>(frame.size());
  in.Pop();
  return n;
}

bool LocalSocket::PollRecv() { return !Incoming().Empty(); }

void LocalSocket::Destroy() {
  _sendQueue.Clear();
  _recvQueue.Clear();
  _nextId = 0;
}
