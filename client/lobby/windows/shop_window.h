/*
 * Declares three components that pass a purchase along as data. A ShopItemButton holds its
 * ProductElement by value and has separate callbacks for an advert's start, finish and end and for
 * the purchase popup's result. PurchaseConfirmWindow takes its input as std::any and keeps a
 * PurchaseConfirmParam for the later purchase callback. ShopWindow selects entry 0 on its first
 * frame.
 */
#pragma once
// The shop: product buttons for items bought with in-game currency, confirmed in the purchase
// popup, and items granted for a finished rewarded advert within the daily quota.
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "backend/ads_manager.h"
#include "backend/static_tables.h"
#include "data/envelope.h"
#include "platform/engine/component.h"

namespace t2::engine {
class Object;
}

class ShopWindow : public t2::engine::Component {
 public:
  // -1 matches no entry index, so it stands for no selection yet.
  int32_t LastSelected = -1;
  void OnSelect(int32_t index);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "ShopWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override { OnSelect(0); }
};

class ShopItemButton : public t2::engine::Component {
 public:
  std::string ProductId;  // the product table's key, set per button

  void OnClick();
  // The reference points into this button, so a caller that outlives the button needs its own
  // copy.
  const ProductElement& Product() const { return _product; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "ShopItemButton"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  void CallbackStartAds(TransportResult result, const std::string& body);
  void CallbackFinishAds(AdsManager::Result result, const std::string& adsId);
  void CallbackEndAds(TransportResult result, const std::string& body);
  void CallbackPopupResult(const std::any& result);

  ProductElement _product;
  bool _known = false;
};

enum class PurchaseType : int8_t { None = 0, Item = 1 };

// The first field has the same name as its enum and hides it inside the struct, so the type and
// its default are written with a leading ::.
struct PurchaseConfirmParam {
  ::PurchaseType PurchaseType = ::PurchaseType::Item;
  std::string PId;
};

class PurchaseConfirmWindow : public t2::engine::Component {
 public:
  void OnInit(const std::any& arg);
  void OnClick();
  void OnClickClose();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "PurchaseConfirmWindow"; }

 protected:
  void OnCreated() override;

 private:
  void CallbackPurchase(TransportResult result, const std::string& body);
  PurchaseConfirmParam _param;
};

namespace shop_windows {
t2::engine::Object* ShopTemplate();
t2::engine::Object* PurchaseTemplate();
}  // namespace shop_windows
