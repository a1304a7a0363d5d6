#pragma once
// The small widgets the lobby windows share: the labelled bar with a countdown, the row of
// stars, the read-only check box, the yes/no question and the turning of unit models.
#include <memory>
#include <string>
#include <vector>

#include "data/date_time.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {
class Text;
class Slider;
class Toggle;
}  // namespace t2::engine

class ProgressBar : public t2::engine::Component {
 public:
  // Child paths, resolved on creation.
  std::string DescriptionPath = "Text";

  void SetVisible(bool visible);
  // "current / max" in grouped thousands; max 0 or less shows a full bar.
  void SetValue(int32_t current, int32_t max);
  void SetValue(float fill, const std::string& description);
  void SetTimer(DateTime target, float maxValue, std::string completionMessage);

  float Fill() const;
  std::string Description() const;
  bool Running() const { return _isRun; }

  std::unique_ptr<t2::engine::Component> Clone() const override;
  std::string TypeName() const override { return "ProgressBar"; }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  t2::engine::Handle<t2::engine::Text> _description;
  t2::engine::Handle<t2::engine::Slider> _slider;
  bool _isRun = false;
  float _remainingSeconds = 0;
  float _maxValue = 0;
  std::string _completionMessage;
};

enum class StarType { Grey = 0, OnOff = 1 };

class StarRating : public t2::engine::Component {
 public:
  StarType Type = StarType::Grey;
  // The star objects, found on creation as the children named "Star<i>" (i from 0).
  std::vector<t2::engine::ObjectRef> Stars;

  int32_t Rating() const { return _rating; }
  void Rating(int32_t rating);
  void SetActive(bool active);

  std::unique_ptr<t2::engine::Component> Clone() const override;
  std::string TypeName() const override { return "StarRating"; }

 protected:
  void OnCreated() override;

 private:
  int32_t _rating = 0;
};

class CheckBox : public t2::engine::Component {
 public:
  void Init(bool value, const std::string& text);
  bool Checked() const;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "CheckBox"; }

 protected:
  void OnFirstFrame() override;
};

class YesNoWindow : public t2::engine::Component {
 public:
  void Init(const std::string& title, const std::string& desc);
  void OnClose(bool result);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "YesNoWindow"; }

 protected:
  void OnCreated() override;
};

class Rotator : public t2::engine::Component {
 public:
  float speed = 0;  // degrees per second
  bool ForwardX = false, ForwardY = false, ForwardZ = false;
  bool ReverseX = false, ReverseY = false, ReverseZ = false;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "Rotator"; }

 protected:
  void OnFrame() override;
};

namespace widgets {
// The popup template "YesNoWindow".
t2::engine::Object* YesNoTemplate();
// A row of five grey stars with their lit stars ("Star<i>/Star") and a StarRating.
t2::engine::Object& StarRow(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos, float starSize = 50);
// A labelled bar with a ProgressBar.
t2::engine::Object& ProgressBarAt(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos,
                                  t2::engine::Vec2 size);
}  // namespace widgets
