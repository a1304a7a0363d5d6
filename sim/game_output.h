#pragma once
// What a game instance sends through its match root: a message to one peer, the news that a
// peer's unit exists, an error event. The match root implements it over the transport.
#include <cstdint>
#include <string>

class IPacket;

class GameOutput {
 public:
  // The message is serialised before this returns: the caller refills it for the next peer.
  virtual void SendResponse(int peerKey, IPacket& message) = 0;
  virtual void SetInGame(int peerKey) = 0;
  virtual void SendErrorEvent(int peerKey, int errorCode, const std::string& errorMessage) = 0;
  // Counts the restarts of the output: a reply for a game of an earlier start has no peer left.
  virtual uint64_t Epoch() const = 0;

 protected:
  ~GameOutput() = default;
};
