/*
 * Sells the products of Global::Static.ProductTable, either for held items or for watching an
 * advert. A priced product opens the confirm popup, which sends the purchase, stores the reply and
 * hands true or false back to the button. An advert product goes through three steps in order: a
 * start request, the advert itself and an end request, tied together by the Iid kept in
 * Global::User.Daily.Ads. On both paths the player's records are replaced from the reply before
 * the rewards are shown and the lobby is refreshed.
 */
#include "client/lobby/windows/shop_window.h"

#include <cctype>

#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/windows/window_kit.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"

using namespace window_kit;

namespace {

// "{0}" in `text` replaced by `value`.
std::string Fill(std::string text, const std::string& value) {
  // Only the first placeholder is replaced, and a text without one comes back unchanged.
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

// The shortfall toast names the price's own item type.
std::string Shortfall(ItemType type) {
  std::string key = "insufficient " + std::string(Name(type));
  // The text keys are in lower case, so an item named "Gold" looks up "insufficient gold". The
  // cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Lang::Get(key);
}

void OpenRewards(RewardSource source, std::vector<RewardElement> rewards) {
  RewardParams params;
  params.Source = source;
  params.Rewards = std::move(rewards);
  // This only displays the rewards. Callers have stored the new balance already, so a missing
  // popup manager costs the player nothing but the window.
  if (PopupManager* pm = GoInstances::PopupManager()) pm->Open("RewardWindow", std::any(std::move(params)));
}

}  // namespace

// ---- ShopWindow ----

void ShopWindow::OnCreated() {
  window_kit::OnClick(Owner(), "Window/Close", [this] { Close(*this); });
  OnTabs(Owner(), [this](int32_t i) { OnSelect(i); });
}

void ShopWindow::OnSelect(int32_t index) { SelectView(ScrollViews(Owner()), index, LastSelected); }

// ---- ShopItemButton ----

void ShopItemButton::OnCreated() {
  if (auto* b = Get<t2::engine::Button>()) b->onClick.AddListener([this] { OnClick(); });
}

// The product is looked up on the first frame rather than in OnCreated because ProductButton sets
// ProductId only after adding the component. For an unknown id _known stays false, and OnClick
// then does nothing.
void ShopItemButton::OnFirstFrame() {
  auto it = Global::Static.ProductTable.find(ProductId);
  if (it == Global::Static.ProductTable.end()) {
    Log::Error("shop: no product " + ProductId);
    if (auto* b = Get<t2::engine::Button>()) b->SetInteractable(false);
    return;
  }
  _product = it->second;
  _known = true;
  const Object& o = Owner();
  SetText(o, "Reward", Price(_product.Reward));
  if (_product.Category == Category::Ads) {
    // An advert pays a varying amount, so its row's range replaces the fixed count written above;
    // without a row that count stays.
    auto row = Global::Static.AdsTable.find(_product.Reward.Type);
    if (row != Global::Static.AdsTable.end())
      SetText(o, "Reward", Helper::SpriteName(_product.Reward.Type) + " " + std::to_string(row->second.Min) + " - " +
                               std::to_string(row->second.Max));
    SetText(o, "Price", Helper::SpriteName(ItemType::DailyAds) + " " + Lang::Get("free"));
  } else {
    SetText(o, "Price", Price(_product.Price));
  }
}

void ShopItemButton::OnClick() {
  if (!_known) return;
  ::User& user = Global::User;
  if (_product.Category == Category::Ads) {
    // A new day gives the advert quota back on the client, as the server does.
    if (Helper::IsOneDayAfter(user, user.Daily.Ads.LastUpdated)) {
      // The date is stamped together with the refill, so the next test is made against today and
      // not the old day.
      user.Daily.Ads.LastUpdated = DateTime::UtcNow().Date();
      user.Storage[ItemType::DailyAds] = StaticData::DailyAdsMax;
    }
    // The quota is only tested here, not lowered; the reply to the end request brings the new
    // storage.
    if (Held(ItemType::DailyAds) <= 0) {
      Toast(Lang::Get("out of ads"));
      return;
    }
    auto req = Helper::NewReq<StartAdsReq>();
    req.Pid = _product.Id;
    StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackStartAds(r, b); }));
    return;
  }
  // Holding exactly the price is enough. The amount is not deducted here, since the confirm popup
  // takes the new storage from its reply.
  if (Held(_product.Price.Type) < _product.Price.Count) {
    Toast(Shortfall(_product.Price.Type));
    return;
  }
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open("PurchaseConfirmWindow", std::any(PurchaseConfirmParam{PurchaseType::Item, _product.Id}),
             [this](const std::any& r) {
               if (!IsGone()) CallbackPopupResult(r);
             });
}

void ShopItemButton::CallbackStartAds(TransportResult result, const std::string& body) {
  auto ack = Reply<StartAdsAck>(result, body, "error ads");
  if (!ack) return;
  // The id must be stored before the advert starts, because CallbackFinishAds sends it back to
  // claim the reward.
  Global::User.Daily.Ads.Iid = ack->Iid;
  // The advert may finish after the shop is closed, so its callback holds a handle and does
  // nothing once the button is gone.
  if (AdsManager* ads = AdsManager::Instance())
    ads->ShowAd(true, [handle = RefAs<ShopItemButton>()](AdsManager::Result r, const std::string& id) {
      if (ShopItemButton* self = handle.Get()) self->CallbackFinishAds(r, id);
    });
}

void ShopItemButton::CallbackFinishAds(AdsManager::Result result, const std::string& adsId) {
  // An advert that was skipped or failed sends no end request, so no reward is claimed for it.
  if (result != AdsManager::Result::Finished) {
    Log::Info("not finished to show ads");
    return;
  }
  Log::Info("CallbackRewardAds " + std::to_string(static_cast<int>(result)) + " " + adsId);
  auto req = Helper::NewReq<EndAdsReq>();
  req.Iid = Global::User.Daily.Ads.Iid;
  req.Pid = _product.Id;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackEndAds(r, b); }));
}

void ShopItemButton::CallbackEndAds(TransportResult result, const std::string& body) {
  auto ack = Reply<EndAdsAck>(result, body, "error purchase");
  if (!ack) return;
  Log::Info("RewardAds callback -----------------------------------");
  Global::User.Daily.Ads = ack->Ads;
  Global::User.Storage = ack->Storage;
  // Only the achievement named in the reply is replaced; the others keep their records.
  Global::User.Achievements[ack->Achievement.Type] = ack->Achievement;
  RefreshLobby();
  OpenRewards(RewardSource::Ads, ack->Rewards);
}

// The confirm popup has stored the purchase and opened the rewards by now, so only the effect and
// a refresh remain. A cancelled or failed purchase, or a result that is not a bool, ends here.
void ShopItemButton::CallbackPopupResult(const std::any& result) {
  const auto bought = Arg<bool>(result);
  if (!bought || !*bought) return;
  SpawnEffect(EffectId::MagicNovaBlue, Owner());
  RefreshLobby();
  Log::Info("Successfully purchased");
}

// ---- PurchaseConfirmWindow ----

void PurchaseConfirmWindow::OnCreated() {
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& arg) { OnInit(arg); });
  window_kit::OnClick(Owner(), "Window/Ok", [this] { OnClick(); });
  window_kit::OnClick(Owner(), "Window/Close", [this] { OnClickClose(); });
}

void PurchaseConfirmWindow::OnInit(const std::any& arg) {
  auto param = Arg<PurchaseConfirmParam>(arg);
  // Without a valid parameter the iterator is set to end(), so the test below handles a bad
  // argument and an unknown product alike. Both close the popup with false, which the button reads
  // as not bought.
  auto product = param ? Global::Static.ProductTable.find(param->PId) : Global::Static.ProductTable.end();
  if (!param || param->PurchaseType != PurchaseType::Item || product == Global::Static.ProductTable.end()) {
    Log::Error("purchase: no product " + (param ? param->PId : std::string()));
    Close(*this, std::any(false));
    return;
  }
  _param = *param;
  const Object& o = Owner();
  SetText(o, "Window/Ok/Text", Lang::Get("buy"));
  // The inner call puts the count into the product's text and the outer one puts that into the
  // sentence: "{0} gems" with 50 inside "Buy {0}?" gives "Buy 50 gems?".
  SetText(o, "Window/Description", Fill(Lang::Get("buy description"), Fill(Lang::Get(_param.PId), N0(product->second.Reward.Count))));
  SetText(o, "Window/Cost", Price(product->second.Price));
}

void PurchaseConfirmWindow::OnClick() {
  auto req = Helper::NewReq<PurchaseItemReq>();
  req.Pid = _param.PId;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackPurchase(r, b); }));
}

void PurchaseConfirmWindow::CallbackPurchase(TransportResult result, const std::string& body) {
  auto ack = Reply<PurchaseItemAck>(result, body, "error purchase");
  // A failed purchase also closes the popup, and the player's records stay as they were.
  if (!ack) {
    Close(*this, std::any(false));
    return;
  }
  Global::User.Daily = ack->Daily;
  Global::User.Storage = ack->Storage;
  // A purchase is reported as one, not as an advert's reward.
  OpenRewards(RewardSource::Purchase, {RewardElement{false, ack->Reward, -1, 1}});
  RefreshLobby();
  Close(*this, std::any(true));
}

void PurchaseConfirmWindow::OnClickClose() { Close(*this, std::any(false)); }

// ---- templates ----

namespace shop_windows {

namespace {

void ProductButton(Object& parent, const ProductElement& product) {
  // The position is left at zero because the list's layout places the button later.
  Object& b = ui::Panel(parent, "Product_" + product.Id, {0, 0}, {360, 260}, Color{0.25f, 0.25f, 0.3f, 1});
  b.Add<t2::engine::Button>();
  ui::LabelObject(b, "Reward", {0, 60}, {340, 70});
  ui::LabelObject(b, "Price", {0, -70}, {340, 60});
  b.Add<ShopItemButton>().ProductId = product.Id;
}

}  // namespace

// The products are read when this builder runs, so the product table must be filled by then. Tabs
// and views are paired by number: Tab0 with SV0, Tab1 with SV1.
Object* ShopTemplate() {
  return ui::PopupTemplate("ShopWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1700, 1000}, Color{0.15f, 0.15f, 0.2f, 1});
    Object& tabs = ui::Rect(box, "Tabs", {0, 440}, {1600, 90});
    ui::MakeButton(tabs, "Tab0", {-600, 0}, {300, 80}, "shop", true);
    ui::MakeButton(tabs, "Tab1", {-280, 0}, {300, 80}, "free", true);
    // The products the tables hold: currency items on the first tab, adverts on the second.
    for (int tab = 0; tab < 2; ++tab) {
      Object& sv = ui::ScrollList(box, "SV" + std::to_string(tab), {0, -40}, {1600, 800}, {360, 260}, 4);
      Object* content = sv.Find("Viewport/Content");
      for (const auto& [id, product] : Global::Static.ProductTable)
        if ((product.Category == Category::Ads) == (tab == 1) && content) ProductButton(*content, product);
      // Arranging waits until all buttons of the tab exist, as the layout can place only the
      // children it finds.
      if (content)
        if (auto* layout = content->Get<ListLayout>()) layout->Arrange();
    }
    ui::MakeButton(box, "Close", {800, 460}, {90, 90}, "X");
    root.Add<ShopWindow>();
  });
}

Object* PurchaseTemplate() {
  return ui::PopupTemplate("PurchaseConfirmWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {900, 600}, Color{0.15f, 0.15f, 0.2f, 1});
    ui::LabelObject(box, "Description", {0, 150}, {800, 120});
    ui::LabelObject(box, "Cost", {0, 20}, {800, 70});
    // The caption is empty here because OnInit writes it to "Window/Ok/Text".
    ui::MakeButton(box, "Ok", {-200, -200}, {300, 90}, "");
    ui::MakeButton(box, "Close", {200, -200}, {300, 90}, "no", true);
    root.Add<PurchaseConfirmWindow>();
  });
}

}  // namespace shop_windows
