/*
 * Turns stored skill values into effective numbers and unit ids into display text; GetName is
 * AppendName into a fresh string.
 */
#include "sim/data/stat_util.h"

#include <charconv>
#include <cstdlib>

int32_t StatUtil::GetSkillValue(int32_t skillValue, int32_t statValue) {
  if (skillValue >= 0) return skillValue;
  // Widening to 64 bits keeps the product from overflowing: -3 with a stat of 50 gives 150.
  return static_cast<int32_t>(std::llabs(static_cast<int64_t>(skillValue) * statValue));
}

std::string StatUtil::GetName(zorvo::UID uid) {
  std::string name;
  AppendName(uid, name);
  return name;
}

void StatUtil::AppendName(zorvo::UID uid, std::string& out) {
  if (uid == zorvo::UID::MGBunker || uid == zorvo::UID::MGBunker2) {
    out.append("Bunker");
    return;
  }
  std::string_view name = zorvo::Name(uid);
  if (name.empty()) {
    // Ids have 16 bits, so five digits suffice.
    char digits[8];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, static_cast<uint16_t>(uid)).ptr);
    return;
  }
  for (std::string_view prefix : {"U_", "G_", "S_"})
    if (name.starts_with(prefix)) {
      out.append(name.substr(prefix.size()));
      return;
    }
  out.append(name);
}
