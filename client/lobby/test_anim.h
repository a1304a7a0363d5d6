#pragma once
// A developer's key tester for a soldier's animations: "a" idle, "s" run, "e" the shot.
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class KinetraSoldier;

class TestAnim : public t2::engine::Component {
 public:
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "TestAnim"; }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  t2::engine::Handle<KinetraSoldier> _anim;
};
