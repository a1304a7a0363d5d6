/*
 * Finds an event's value by a linear scan, so the first added wins when a key repeats.
 */
#include "platform/services/analytics_service.h"

#include "net/log.h"

namespace t2::services {

const AnalyticsValue* AnalyticsEvent::Find(const std::string& key) const {
  for (const auto& [k, v] : values)
    if (k == key) return &v;
  return nullptr;
}

LocalAnalyticsService::LocalAnalyticsService() { Log::Info("analytics: local stand-in, events are kept in memory"); }

}  // namespace t2::services
