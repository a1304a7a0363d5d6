/*
 * Joins kind and name into one key and keeps it in a set, so the same name under two kinds is
 * logged once for each.
 */
#include "platform/desktop/missing_names.h"

#include "net/log.h"

namespace t2::desktop {

bool MissingNames::Report(std::string_view kind, std::string_view name) {
  // The member string is reused so that repeated reports can avoid a fresh allocation.
  scratch_.assign(kind).append(": ").append(name);
  if (names_.find(scratch_) != names_.end()) return false;
  names_.insert(scratch_);
  Log::Error("desktop: no " + scratch_ + " (drawn as a magenta placeholder)");
  return true;
}

bool MissingNames::Reported(std::string_view kind, std::string_view name) const {
  std::string key;
  key.assign(kind).append(": ").append(name);
  return names_.find(key) != names_.end();
}

}  // namespace t2::desktop
