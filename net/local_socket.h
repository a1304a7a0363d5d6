// The in-process socket pair of single-player: two process-wide frame queues between the
// in-process server's end (made first, id 0) and the battle client's end. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/i_socket.h"

class LocalSocket : public ISocket {
 public:
  // Takes the next id; id 0 is the server end.
  LocalSocket();

  // Reports success at once, on the calling thread; host and port are ignored.
  void Connect(const std::string& host, int32_t port, CALLBACK cb) override;
  // Queues a copy of the frame for the other end; returns its size.
  int32_t Send(std::span<const uint8_t> frame) override;
  // Takes exactly one whole frame, or 0 bytes when none is queued. A frame that does not fit
  // behind `offset` stays queued and the call answers -1.
  int32_t Recv(std::span<uint8_t> buf, int32_t offset) override;
  bool PollRecv() override;
  // The queues outlive the ends.
  void Close() override {}

  // Empties both queues and restarts the ids at 0, between battles.
  static void Destroy();

  int32_t Id() const { return _id; }
  bool IsServerEnd() const { return _id == 0; }

 private:
  // Frames in arrival order; taken frames keep their room for later ones, so a warmed battle
  // passes frames without allocating.
  class Queue {
   public:
    void Push(std::span<const uint8_t> frame);
    const std::vector<uint8_t>& Front() const { return _slots[_head]; }
    void Pop();
    bool Empty() const { return _count == 0; }
    void Clear() { _head = _count = 0; }

   private:
    std::vector<std::vector<uint8_t>> _slots;
    // The largest frame so far: a slot that must grow takes room for it rounded up to a power of
    // two, so neither slots that held only small frames nor a slightly larger frame grow again.
    size_t _largest = 0;
    size_t _head = 0;
    size_t _count = 0;
  };
  // Named after the server end: it sends into _sendQueue and receives from _recvQueue.
  static Queue _sendQueue;
  static Queue _recvQueue;
  static int32_t _nextId;

  Queue& Outgoing() const { return IsServerEnd() ? _sendQueue : _recvQueue; }
  Queue& Incoming() const { return IsServerEnd() ? _recvQueue : _sendQueue; }

  int32_t _id;
};
