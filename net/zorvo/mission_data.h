// Mission progress after a death, with the killer and the victim for the kill log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "net/byte_stream.h"
#include "net/zorvo/game_enums.h"

namespace zorvo {

struct MissionData {
  GAME_MISSION mission{};
  int32_t downCount = 0;
  int32_t upCount = 0;
  int32_t totalCount = 0;
  uint16_t attackerUid = 0;
  std::string attackerName;
  uint8_t attackerSide = 0;
  bool attackerIsUser = false;
  uint16_t deadUid = 0;
  std::string deadName;
  uint8_t deadSide = 0;
  bool deadIsUser = false;

  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const MissionData&) const = default;
};

void to_json(nlohmann::ordered_json& j, const MissionData& v);
// The same text as ToJson, written into out (replacing its text) without building a tree.
void WriteJson(const MissionData& v, std::string& out);
void from_json(const nlohmann::json& j, MissionData& v);
// Reads text into v without building a tree or allocating once v's names have grown; false when
// it can't be sure to read the text as FromJson does (v then holds a part of it).
bool TryReadJson(std::string_view text, MissionData& v);
// As FromJson<MissionData>(text), with its InvalidDataError, but through TryReadJson where it can.
void ReadJson(std::string_view text, MissionData& v);

}  // namespace zorvo
