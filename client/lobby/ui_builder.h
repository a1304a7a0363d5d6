#pragma once
// Small makers of interface objects for the scenes and popup templates built in code.
#include <functional>
#include <string>

#include "platform/engine/maths.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"

namespace ui {

// A rectangle of `size` at `pos` from its parent's centre.
t2::engine::Object& Rect(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos, t2::engine::Vec2 size);
// A rectangle covering its parent.
t2::engine::Object& Fill(t2::engine::Object& parent, std::string name);
// A picture that takes the pointer.
t2::engine::Object& Panel(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos,
                          t2::engine::Vec2 size, t2::engine::Color color = t2::engine::Color::White());
// A text on the object.
t2::engine::Text& Label(t2::engine::Object& o, std::string text);
t2::engine::Object& LabelObject(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos,
                                t2::engine::Vec2 size, std::string text = {});
// A label whose written text is a language key.
t2::engine::Object& LangLabel(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos,
                              t2::engine::Vec2 size, std::string key);
// A button with a label child "Text".
t2::engine::Button& MakeButton(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos,
                               t2::engine::Vec2 size, std::string text, bool langKey = false);
// A toggle with a label.
t2::engine::Toggle& MakeToggle(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos,
                               t2::engine::Vec2 size, std::string text);
// A slider with a label child "Text" (a progress bar).
t2::engine::Object& Bar(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos, t2::engine::Vec2 size);
// Makes `root` a popup template's root: covers the canvas and carries a PopupWindow.
t2::engine::Object& PopupRoot(t2::engine::Object& root);
// A popup template by name ("Prefabs/Popup/<name>"), built once per world by `build`.
t2::engine::Object* PopupTemplate(const std::string& name, const std::function<void(t2::engine::Object&)>& build);
// The entry template "Prefabs/UI/<name>" of a list or grid, built by `build` when first asked for.
t2::engine::Object* EntryTemplate(const std::string& name, const std::function<void(t2::engine::Object&)>& build);
// The backdrop template made behind every popup, and the toast template.
t2::engine::Object* Backdrop();
t2::engine::Object* Toast();
// A screen canvas root.
t2::engine::Object& CanvasRoot(std::string name, int sortOrder = 0);

}  // namespace ui
