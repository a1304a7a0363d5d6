/*
 * Writes and reads a message whose whole body is its one type byte.
 */
#include "net/messages/end.h"

namespace ioengine {

void EndRequest::Pack(ByteWriter& writer) const { writer.WriteByte(static_cast<uint8_t>(type)); }

void EndRequest::Unpack(ByteReader& reader) { type = static_cast<MESSAGE_TYPE>(reader.ReadByte()); }

}  // namespace ioengine
