#pragma once
// The players invited to a single-player game: each may start once.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// True when the user may start (no list, or listed); an admitted user leaves the list.
inline bool AdmitInvited(std::optional<std::vector<std::string>>& invited, const std::string& userId) {
  if (!invited) return true;
  auto it = std::find(invited->begin(), invited->end(), userId);
  if (it == invited->end()) return false;
  invited->erase(it);
  return true;
}
