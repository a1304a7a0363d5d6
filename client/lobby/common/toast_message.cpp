/*
 * Raises a toast frame by frame once Show has given it a text, and closes it when its lifetime
 * runs out.
 */
#include "client/lobby/common/toast_message.h"

#include "client/lobby/common/popup_window.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

using namespace t2::engine;

std::unique_ptr<Component> ToastMessage::Clone() const {
  auto copy = std::make_unique<ToastMessage>(*this);
  copy->Message = {};
  copy->Toast = {};
  copy->_active = false;
  return copy;
}

void ToastMessage::OnCreated() {
  if (Object* toast = Owner().Find(ToastPath)) Toast = toast->Ref();
  if (Object* msg = Owner().Find(MessagePath)) Message = msg->Get<Text>() ? msg->Get<Text>()->RefAs<Text>() : Handle<Text>();
}

void ToastMessage::Show(std::string msg) {
  // Message is found in OnCreated, so Show must come after it; without a text component the words
  // are dropped, but the toast still rises and expires.
  if (Text* t = Message.Get()) t->text = std::move(msg);
  _active = true;
}

void ToastMessage::OnFrame() {
  if (!_active) return;
  const float dt = static_cast<float>(World::Get().Time().deltaTime);
  // With the default values the toast rises about 1.4 x 20 = 28 units before it closes.
  Lifetime -= dt;
  if (Object* toast = Toast.Get()) {
    if (auto* rt = toast->Get<RectTransform>()) rt->anchoredPosition.y += dt * Speed;
    else toast->Translate(Vec3::Up() * (dt * Speed));
  }
  if (Lifetime < 0) {
    _active = false;
    if (auto* window = Get<PopupWindow>()) window->Close();
    else World::Get().Destroy(&Owner());
  }
}
