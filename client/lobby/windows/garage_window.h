#pragma once
// The garage: a card with a turning model per unit of nations U and G, showing tier, level,
// stars and promotion points, each opening the unit's details; and the mileage item of the gacha
// window that buys promotion points with mileage.
#include <memory>
#include <string>
#include <vector>

#include "client/lobby/windows/top_bar.h"
#include "data/envelope.h"
#include "net/zorvo/stat_enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class Object;
}

class GarageUnitButton;

class GarageWindow : public t2::engine::Component {
 public:
  void OnSelect(int32_t index);
  void OnClose();
  void ToggleScrolView(bool shown);
  void SetLastSelectedButton(GarageUnitButton* button);
  // The new card, or null (logged) for a unit the tables do not know.
  GarageUnitButton* AddVehicle(t2::engine::Object& parent, zorvo::UID uid);
  int32_t Selected() const { return _lastSelected; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "GarageWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Initialize();

  int32_t _lastSelected = -1;
  t2::engine::Handle<GarageUnitButton> _lastSelectedButton;
  window_kit::TopBar _flag;
};

class GarageUnitButton : public t2::engine::Component {
 public:
  void SetUnit(zorvo::UID uid, GarageWindow* window);
  void CheckCurrentUnit();
  void OnClick();
  void CallbackResult();
  void Uncheck();
  zorvo::UID Uid() const { return _uid; }
  // The effect shown while the points for the next step are complete.
  bool HasEffect() const { return static_cast<bool>(_effect.Get()); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "GarageUnitButton"; }

 protected:
  void OnCreated() override;

 private:
  zorvo::UID _uid = zorvo::UID::NONE;
  GarageWindow* _garageWindow = nullptr;
  t2::engine::ObjectRef _tank;
  t2::engine::ObjectRef _effect;
};

class UnitMileageItem : public t2::engine::Component {
 public:
  void Init(zorvo::UID uid, int32_t cost);
  void UpdateUI();
  void OnClick();
  zorvo::UID Uid() const { return _uid; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "UnitMileageItem"; }

 protected:
  void OnCreated() override;

 private:
  void CallbackPurchaseMileage(TransportResult result, const std::string& body);

  zorvo::UID _uid = zorvo::UID::NONE;
  int32_t _cost = 0;
  t2::engine::ObjectRef _tank;
};

namespace garage_windows {
t2::engine::Object* GarageTemplate();
// The card templates.
t2::engine::Object* UnitCardTemplate();
t2::engine::Object* MileageItemTemplate();
// Where the next card of a grid of `columns` goes, by the cards already under `parent`.
void PlaceInGrid(t2::engine::Object& card, const t2::engine::Object& parent, int columns, float width, float height);
// The scroll view with "Viewport/Content/USA/Units" and "Viewport/Content/German/Units".
t2::engine::Object& NationScrollView(t2::engine::Object& parent, std::string name, float width, float height);
}  // namespace garage_windows
