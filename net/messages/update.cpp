#include "net/messages/update.h"

#include <utility>

#include "net/messages/user.h"

namespace ioengine {

UpdateRequest::UpdateRequest(MESSAGE_TYPE type, std::vector<int32_t> userData)
    : type(type), userData(std::move(userData)) {}

void UpdateRequest::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  PackUserData(writer, userData);
}

void UpdateRequest::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  UnpackUserData(reader, userData);
}

UpdateResponse::UpdateResponse(MESSAGE_TYPE type, uint16_t id, std::vector<int32_t> userData)
    : type(type), id(id), userData(std::move(userData)) {}

void UpdateResponse::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteUInt16(id);
  PackUserData(writer, userData);
}

void UpdateResponse::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  id = reader.ReadUInt16();
  UnpackUserData(reader, userData);
}

}  // namespace ioengine
