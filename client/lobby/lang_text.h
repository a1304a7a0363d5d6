#pragma once
// Text components tied to the language table: LangText shows the text of the key written in its
// template; LocalizedText shows "LOC_" and its key without a lookup.
#include <memory>
#include <string>

#include "platform/engine/component.h"

class LangText : public t2::engine::Component {
 public:
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "LangText"; }

 protected:
  // Before the first frame: the written key becomes its text.
  void OnCreated() override;
};

class LocalizedText : public t2::engine::Component {
 public:
  std::string key;

  std::string value() const;
  void value(std::string text);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "LocalizedText"; }

 protected:
  void OnFirstFrame() override;
  void OnEnabled() override;

 private:
  void Show();
  bool _started = false;
};
