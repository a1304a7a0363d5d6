#pragma once
// The lobby's token box: fills with tokens and, once full, is claimed for random rewards.
#include <memory>
#include <string>

#include "data/envelope.h"
#include "platform/engine/component.h"

class RandomBox : public t2::engine::Component {
 public:
  void Refresh();
  void OnClick();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "RandomBox"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override { Refresh(); }

 private:
  void OnClaim(TransportResult result, const std::string& body);
};
