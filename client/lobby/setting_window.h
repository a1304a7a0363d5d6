#pragma once
// The settings popup: music and effects switches, the name change and the binding of the
// account to the platform's games service; and the name popup.
#include <memory>
#include <string>

#include "data/envelope.h"
#include "platform/engine/component.h"

class SettingWindow : public t2::engine::Component {
 public:
  void Refresh();
  void OnClickName();
  void OnClickPlatform();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "SettingWindow"; }

 protected:
  void OnCreated() override;

 private:
  void OnBinding(TransportResult result, const std::string& body);
  void Bound();
};

class NameSettingWindow : public t2::engine::Component {
 public:
  // Free for the first change, the table's cost afterwards.
  static int32_t Cost();
  void OnClick();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "NameSettingWindow"; }

 protected:
  void OnCreated() override;

 private:
  void OnSetName(TransportResult result, const std::string& body);
};

namespace setting_windows {
t2::engine::Object* SettingTemplate();
t2::engine::Object* NameTemplate();
}  // namespace setting_windows
