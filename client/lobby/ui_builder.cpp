/*
 * Provides the building blocks from which the lobby's windows are made in code. The small helpers
 * stack on one another: Rect creates and places an object, and panels, labels, buttons and bars
 * add their components to it. The template functions register a builder under a resource path on
 * first use and hand back the loaded template after that.
 */
#include "client/lobby/ui_builder.h"

#include "client/lobby/common/popup_window.h"
#include "client/lobby/common/toast_message.h"
#include "client/lobby/lang_text.h"
#include "platform/engine/app_info.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"
using Engine = t2::engine::Platform;

namespace ui {

Object& Rect(Object& parent, std::string name, Vec2 pos, Vec2 size) {
  Object& o = World::Get().CreateObject(std::move(name), &parent);  // a template's child is template too
  auto& rt = o.Add<RectTransform>();
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return o;
}

// Anchors at the parent's opposite corners with a zero sizeDelta make the object cover the parent
// and follow its size.
Object& Fill(Object& parent, std::string name) {
  Object& o = Rect(parent, std::move(name), {0, 0}, {0, 0});
  o.Get<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  return o;
}

Object& Panel(Object& parent, std::string name, Vec2 pos, Vec2 size, Color color) {
  Object& o = Rect(parent, std::move(name), pos, size);
  o.Add<Image>().color = color;
  return o;
}

Text& Label(Object& o, std::string text) {
  Text& t = o.Add<Text>();
  t.text = std::move(text);
  return t;
}

Object& LabelObject(Object& parent, std::string name, Vec2 pos, Vec2 size, std::string text) {
  Object& o = Rect(parent, std::move(name), pos, size);
  Label(o, std::move(text));
  return o;
}

// The key is stored as the label's text before LangText is added, since the component is given no
// key of its own.
Object& LangLabel(Object& parent, std::string name, Vec2 pos, Vec2 size, std::string key) {
  Object& o = LabelObject(parent, std::move(name), pos, size, std::move(key));
  o.Add<LangText>();
  return o;
}

namespace {
// Buttons and toggles are filled with a colour the white labels stand out on.
constexpr Color CONTROL_COLOR{0.16f, 0.34f, 0.58f, 1};
}  // namespace

Button& MakeButton(Object& parent, std::string name, Vec2 pos, Vec2 size, std::string text, bool langKey) {
  Object& o = Panel(parent, std::move(name), pos, size, CONTROL_COLOR);
  Button& b = o.Add<Button>();
  Object& label = Fill(o, "Text");
  Label(label, std::move(text));
  if (langKey) label.Add<LangText>();
  return b;
}

Toggle& MakeToggle(Object& parent, std::string name, Vec2 pos, Vec2 size, std::string text) {
  Object& o = Panel(parent, std::move(name), pos, size, CONTROL_COLOR);
  Toggle& t = o.Add<Toggle>();
  Label(Fill(o, "Text"), std::move(text));
  return t;
}

// Display only: the slider takes no input, and the child "Text" starts empty for the caller to
// fill.
Object& Bar(Object& parent, std::string name, Vec2 pos, Vec2 size) {
  Object& o = Panel(parent, std::move(name), pos, size, Color{0.2f, 0.2f, 0.2f, 1});
  Slider& s = o.Add<Slider>();
  s.interactable = false;
  Label(Fill(o, "Text"), "");
  return o;
}

namespace {

// Looks the path up first, so the builder is registered only when nothing loads from there. A
// later call with the same name and a different builder gets the existing template. PopupTemplate
// and EntryTemplate use separate folders, so a popup and an entry may share a name.
Object* BuiltTemplate(const std::string& path, const std::function<void(Object&)>& build) {
  if (Object* t = Resources::LoadTemplate(path)) return t;
  Resources::RegisterTemplate(path, build);
  return Resources::LoadTemplate(path);
}

}  // namespace

Object* PopupTemplate(const std::string& name, const std::function<void(Object&)>& build) {
  return BuiltTemplate("Prefabs/Popup/" + name, build);
}

Object* EntryTemplate(const std::string& name, const std::function<void(Object&)>& build) {
  return BuiltTemplate("Prefabs/UI/" + name, build);
}

// Stretches the root over its parent and adds the PopupWindow that components such as UpdateWindow
// look for on the same object.
Object& PopupRoot(Object& root) {
  auto& rt = root.Add<RectTransform>();
  rt.SetAnchors({0, 0}, {1, 1});
  rt.sizeDelta = {0, 0};
  root.Add<PopupWindow>();
  return root;
}

Object* Backdrop() {
  const char* path = "Prefabs/Popup/BackgroundPopup";
  if (Object* t = Resources::LoadTemplate(path)) return t;
  Resources::RegisterTemplate(path, [](Object& root) {
    auto& rt = root.Add<RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.sizeDelta = {0, 0};
    root.Add<Image>().color = Color{0, 0, 0, 0.6f};
  });
  return Resources::LoadTemplate(path);
}

// Unlike Backdrop, the root has no Image, and the visible panel ignores pointer hits, so that
// panel does not catch taps meant for the window behind it.
Object* Toast() {
  const char* path = "Prefabs/Popup/ToastMessage";
  if (Object* t = Resources::LoadTemplate(path)) return t;
  Resources::RegisterTemplate(path, [](Object& root) {
    auto& rt = root.Add<RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.sizeDelta = {0, 0};
    root.Add<PopupWindow>();
    root.Add<::ToastMessage>();
    Object& rising = Panel(root, "Toast", {0, 0}, {900, 80}, Color{0, 0, 0, 0.7f});
    rising.Get<Image>()->raycastTarget = false;
    LabelObject(rising, "Message", {0, 0}, {880, 70});
  });
  return Resources::LoadTemplate(path);
}

Object& CanvasRoot(std::string name, int sortOrder) {
  Object& o = World::Get().CreateObject(std::move(name));
  o.Add<Canvas>().sortOrder = sortOrder;
  return o;
}

}  // namespace ui
