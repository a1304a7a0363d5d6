#pragma once
// What a peer asks of the endpoint that owns it: a close after the current pass, leaving the
// tick and poll lists, and its own deletion. The dedicated server endpoint implements it.
class IoPeer;

class PeerOwner {
 public:
  virtual void RemoveClient(IoPeer& peer) = 0;
  virtual void DeleteClient(IoPeer& peer) = 0;
  virtual void CloseLater(IoPeer& peer) = 0;

 protected:
  ~PeerOwner() = default;
};
