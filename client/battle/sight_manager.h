#pragma once
// Which units the player sees: every unit of the own side, and enemies unless they are concealed
// and more than 3 units from the own unit; everything while show-all (recon) is on. Recomputed in
// the late frame step at most every 0.2 s of engine time.
#include <memory>

#include "platform/engine/scene_singleton.h"

class SightManager : public SceneSingleton<SightManager> {
 public:
  static constexpr double UPDATE_INTERVAL = 0.2;
  // Squared map distance beyond which a concealed enemy hides (300 map units).
  static constexpr int64_t CONCEALED_RANGE_POW2 = 90000;

  void SetShowAll(bool showAll) { _showAll = showAll; }
  bool ShowAll() const { return _showAll; }
  double LastUpdated() const { return _lastUpdated; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnLateFrame() override;

 private:
  void UpdateSight();

  bool _showAll = false;
  double _lastUpdated = 0;
};
