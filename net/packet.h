// The interface of every protocol message: a dispatch constant and name that never travel,
// and the body's own packing through the little-endian writer and reader.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/byte_stream.h"
#include "net/crc32.h"
#include "net/wire_fields.h"

class IPacket {
 public:
  virtual ~IPacket() = default;

  virtual uint32_t Cmd() const = 0;
  virtual std::string_view CmdString() const = 0;
  virtual void Pack(ByteWriter& writer) const = 0;
  // Reads the kind byte and the fields; list items are appended to what the object holds.
  virtual void Unpack(ByteReader& reader) = 0;

 protected:
  IPacket() = default;
  IPacket(const IPacket&) = default;
  IPacket& operator=(const IPacket&) = default;
  IPacket(IPacket&&) = default;
  IPacket& operator=(IPacket&&) = default;
};

// Answers Cmd and CmdString from the message class's NAME and CMD constants, and packs,
// unpacks and sizes the body from the one field list of its static Fields(io, self). Messages
// compare by their fields within one class; there is deliberately no comparison through IPacket.
template <class Message>
class Packet : public IPacket {
 public:
  uint32_t Cmd() const final { return Message::CMD; }
  std::string_view CmdString() const final { return Message::NAME; }
  void Pack(ByteWriter& writer) const final { wire::Pack(writer, Self()); }
  void Unpack(ByteReader& reader) final { wire::Unpack(reader, static_cast<Message&>(*this)); }
  // The body's length in bytes, kind byte included.
  size_t Size() const { return wire::Size(Self()); }

  friend bool operator==(const Packet&, const Packet&) { return true; }

 private:
  const Message& Self() const { return static_cast<const Message&>(*this); }
};
