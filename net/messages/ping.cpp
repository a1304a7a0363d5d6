/*
 * Writes a type byte and then a 64-bit timestamp, 9 bytes in all, and reads them back in the same
 * order.
 */
#include "net/messages/ping.h"

namespace ioengine {

void PingMessage::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteInt64(timestamp);
}

void PingMessage::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  timestamp = reader.ReadInt64();
}

}  // namespace ioengine
