/*
 * Rewrites the Text component beside it: LangText once, on creation, so Lang must be filled by
 * then; LocalizedText on its first frame and at each later enabling.
 */
#include "client/lobby/lang_text.h"

#include "client/lobby/lang.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

using t2::engine::Text;

void LangText::OnCreated() {
  if (Text* t = Get<Text>()) t->text = Lang::Get(t->text);
}

std::string LocalizedText::value() const {
  const Text* t = Get<Text>();
  return t ? t->text : std::string();
}

void LocalizedText::value(std::string text) {
  if (Text* t = Get<Text>()) t->text = std::move(text);
}

void LocalizedText::Show() {
  // The key is captured only while empty, so showing "Play" twice gives "LOC_Play" both times, not
  // "LOC_LOC_Play".
  if (key.empty()) key = value();
  value("LOC_" + key);
}

void LocalizedText::OnFirstFrame() {
  _started = true;
  Show();
}

void LocalizedText::OnEnabled() {
  if (_started) Show();
}
