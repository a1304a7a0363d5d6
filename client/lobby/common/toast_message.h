#pragma once
// A short text that rises over the screen and closes itself after its lifetime.
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class Text;
}

class ToastMessage : public t2::engine::Component {
 public:
  t2::engine::Handle<t2::engine::Text> Message;
  float Lifetime = 1.4f;
  float Speed = 20;  // popup parent units per second
  t2::engine::ObjectRef Toast;  // the rising child

  // Child paths resolved on creation (a template's copy cannot keep the template's handles).
  std::string MessagePath = "Toast/Message";
  std::string ToastPath = "Toast";

  void Show(std::string msg);
  bool Active() const { return _active; }

  std::unique_ptr<t2::engine::Component> Clone() const override;
  std::string TypeName() const override { return "ToastMessage"; }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  bool _active = false;
};
