#pragma once
// The lobby's standing preview of one unit, turned by dragging.
#include <memory>
#include <string>

#include "net/zorvo/stat_enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class DemoTank : public t2::engine::Component {
 public:
  zorvo::UID Uid = zorvo::UID::NONE;

  // Replaces the model on show by a still copy of `uid`'s unit template.
  void Spawn(zorvo::UID uid);
  void SpawnCurrentUnit();
  void Clear();
  t2::engine::Object* Tank() const { return _tank.Get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "DemoTank"; }

 private:
  t2::engine::ObjectRef _tank;
};
