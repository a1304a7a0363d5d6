#pragma once
// The analytics service: named custom events with typed values. The local stand-in records them.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace t2::services {

// An enumeration value as the service receives it: the type's name, the number and the member name.
struct AnalyticsEnum {
  std::string type;
  int64_t value = 0;
  std::string name;
  bool operator==(const AnalyticsEnum&) const = default;
};

using AnalyticsValue = std::variant<int32_t, bool, std::string, AnalyticsEnum>;

struct AnalyticsEvent {
  std::string name;
  std::vector<std::pair<std::string, AnalyticsValue>> values;  // in the order they were added

  const AnalyticsValue* Find(const std::string& key) const;
};

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  virtual void CustomEvent(AnalyticsEvent event) = 0;
};

class LocalAnalyticsService final : public IAnalyticsService {
 public:
  LocalAnalyticsService();
  void CustomEvent(AnalyticsEvent event) override { events_.push_back(std::move(event)); }
  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<AnalyticsEvent> events_;
};

}  // namespace t2::services
