#include "sim/data/stat_util.h"

#include <cstdlib>

int32_t StatUtil::GetSkillValue(int32_t skillValue, int32_t statValue) {
  if (skillValue >= 0) return skillValue;
  return static_cast<int32_t>(std::llabs(static_cast<int64_t>(skillValue) * statValue));
}

std::string StatUtil::GetName(zorvo::UID uid) {
  if (uid == zorvo::UID::MGBunker || uid == zorvo::UID::MGBunker2) return "Bunker";
  std::string_view name = zorvo::Name(uid);
  if (name.empty()) return std::to_string(static_cast<uint16_t>(uid));
  for (std::string_view prefix : {"U_", "G_", "S_"})
    if (name.starts_with(prefix)) return std::string(name.substr(prefix.size()));
  return std::string(name);
}
