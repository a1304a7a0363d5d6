/*
 * Fills the garage popup from the player's unit records and keeps its cards in step with them. On
 * its first frame the window sorts the units by nation into two grids; each card then draws itself
 * from Global::User and Global::Static, which are read afresh on every redraw. A click on a card
 * opens the unit's details and hides the list, and the popup's result brings the list back and
 * redraws that card. Window and cards pass the "Selected" mark between them. The mileage item buys
 * points by request and redraws from the stored reply. The templates at the end create the child
 * names that the code above looks up.
 */
#include "client/lobby/windows/garage_window.h"

#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/battle/res.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/window_kit.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"
#include "sim/data/game_impl.h"
#include "sim/data/uid_extensions.h"

#include "client/lobby/engine_names.h"

using namespace window_kit;

namespace {

constexpr const char* UNIT_CARD = "Prefabs/UI/GarageUnitButton";
constexpr const char* MILEAGE_ITEM = "Prefabs/UI/UnitMileageItem";
constexpr const char* USA_UNITS = "Viewport/Content/USA/Units";
constexpr const char* GERMAN_UNITS = "Viewport/Content/German/Units";
constexpr Color GREY{0.5f, 0.5f, 0.5f, 1};

// A unit the cards can show: in the player's record, with a tier and stats.
bool Known(zorvo::UID uid, const char* what) {
  // The tests run in order and stop at the first table that lacks the unit, so the log names one
  // cause even when several apply.
  const char* missing = nullptr;
  if (Global::User.Units.count(uid) == 0) missing = "the player's units";
  else if (Global::Static.UnitTier.count(uid) == 0) missing = "the tier table";
  else if (!GameImpl::GetStat(uid)) missing = "the stat table";
  if (!missing) return true;
  Log::Error(std::string(what) + ": " + std::string(zorvo::Name(uid)) + " is not in " + missing + ", skipped");
  return false;
}

// A unit card's name and flag.
void ShowNameAndFlag(const Object& card, zorvo::UID uid) {
  SetText(card, "Name", Lang::Get("unit_" + std::string(zorvo::Name(uid))));
  if (auto* flag = At<Image>(card, "Flag")) flag->sprite = Res::GetFlagSprite(uid);
}

// The card's unit record, its tier written on "Tier"; null (logged with `what`) when the unit or
// its tier is no longer known.
const ::Unit* ShowTier(const Object& card, zorvo::UID uid, const char* what) {
  // Both lookups finish before anything is written, so an unknown unit leaves the card's old tier
  // text in place. The pointer returned leads into Global::User.Units: use it before that record
  // is erased or the map replaced.
  auto it = Global::User.Units.find(uid);
  const auto tier = TierText(uid);
  if (it == Global::User.Units.end() || !tier) {
    Log::Error(std::string(what) + ": " + std::string(zorvo::Name(uid)) + " is no longer known");
    return nullptr;
  }
  SetText(card, "Tier", *tier);
  return &it->second;
}

}  // namespace

// ---- GarageWindow ----

void GarageWindow::OnCreated() {
  window_kit::OnClick(Owner(), "Window/Close", [this] { OnClose(); });
  OnTabs(Owner(), [this](int32_t i) { OnSelect(i); });
}

// The cards are built before the first tab is selected. Nothing in this class assigns
// _lastSelected directly, so it can leave its starting -1 only through the SelectView call in
// OnSelect.
void GarageWindow::OnFirstFrame() {
  _flag.Show({GameUiResource::Gem, GameUiResource::Gold});
  Initialize();
  OnSelect(0);
}

// OnClose calls this by hand before it closes the popup, so anything added here must bear running
// more than once.
void GarageWindow::OnDestroyed() {
  _flag.Restore();
}

// Both nations share the first scroll view. A unit of another nation, or one whose grid is not
// found, keeps a null parent and gets no card.
void GarageWindow::Initialize() {
  const auto views = ScrollViews(Owner());
  if (views.empty()) return;
  Object* usa = views[0]->Find(USA_UNITS);
  Object* german = views[0]->Find(GERMAN_UNITS);
  for (const auto& [uid, unit] : Global::User.Units) {
    Object* parent = nullptr;
    switch (UIDExtensions::GetNation(uid)) {
      case zorvo::NATION::U: parent = usa; break;
      case zorvo::NATION::G: parent = german; break;
      default: break;
    }
    if (parent) AddVehicle(*parent, uid);
  }
}

GarageUnitButton* GarageWindow::AddVehicle(Object& parent, zorvo::UID uid) {
  const Object* tmpl = garage_windows::UnitCardTemplate();
  if (!tmpl || !Known(uid, "garage")) return nullptr;
  // The card has to be a child of the grid before PlaceInGrid runs, because its cell is worked out
  // from the child count.
  Object& card = World::Get().Instantiate(*tmpl, &parent);
  garage_windows::PlaceInGrid(card, parent, 5, 300, 430);
  card.SetActive(true);
  auto* button = card.Get<GarageUnitButton>();
  if (!button) return nullptr;
  button->SetUnit(uid, this);
  // SetUnit has normally reported the current unit's card already, through CheckCurrentUnit; this
  // second call then ends at the equality test in SetLastSelectedButton.
  if (uid == Global::User.CurrentUid) SetLastSelectedButton(button);
  return button;
}

void GarageWindow::OnSelect(int32_t index) {
  const auto views = ScrollViews(Owner());
  // When SelectView refuses the index, the captions keep the colours of the tab shown before.
  if (!SelectView(views, index, _lastSelected)) return;
  for (size_t i = 0; i < views.size(); ++i)
    if (auto* caption = At<Text>(*this, "Window/Tabs/Tab" + std::to_string(i) + "/Text"))
      caption->color = static_cast<int32_t>(i) == index ? Color::White() : GREY;
}

// Hides every view first and then shows the last selected one again, so no more than one is left
// active. With nothing selected yet (-1) all stay hidden; the sign is tested before the cast
// because -1 as size_t would be a huge index.
void GarageWindow::ToggleScrolView(bool shown) {
  const auto views = ScrollViews(Owner());
  for (Object* sv : views) sv->SetActive(false);
  if (shown && _lastSelected >= 0 && static_cast<size_t>(_lastSelected) < views.size())
    views[static_cast<size_t>(_lastSelected)]->SetActive(true);
}

// Takes the mark off the previous card and remembers the new one. The equality test matters:
// CheckCurrentUnit shows its own mark before calling here, and without the early return a redraw
// of the same card would uncheck it again. Passing null clears the mark.
void GarageWindow::SetLastSelectedButton(GarageUnitButton* button) {
  GarageUnitButton* last = _lastSelectedButton.Get();
  if (button == last) return;
  if (last) last->Uncheck();
  _lastSelectedButton = button ? button->RefAs<GarageUnitButton>() : t2::engine::Handle<GarageUnitButton>{};
}

void GarageWindow::OnClose() {
  OnDestroyed();
  if (DemoTank* demo = GoInstances::DemoTank()) demo->SpawnCurrentUnit();
  Close(*this);
}

// ---- GarageUnitButton ----

void GarageUnitButton::OnCreated() {
  if (auto* b = Get<t2::engine::Button>()) b->onClick.AddListener([this] { OnClick(); });
}

// The unit and the window are stored first because CheckCurrentUnit reads both. The window is a
// plain pointer, so a card must not outlive it; null is accepted, as each use tests for it.
void GarageUnitButton::SetUnit(zorvo::UID uid, GarageWindow* window) {
  _uid = uid;
  _garageWindow = window;
  if (Object* model = UnitModel(Owner(), uid, {0, -70, -250}, 220)) _tank = model->Ref();
  ShowNameAndFlag(Owner(), uid);
  CheckCurrentUnit();
}

// Redraws the whole card from the unit's record and can be called again at will. Level 0 means
// locked. The branches also pick the promotion step that the bar counts towards: a locked unit
// aims at entry 0, while an owned unit with Plv 2 aims at entry 3.
void GarageUnitButton::CheckCurrentUnit() {
  const Object& o = Owner();
  const ::Unit* known = ShowTier(o, _uid, "garage card");
  if (!known) return;
  const ::Unit& unit = *known;
  const auto& promotions = Global::Static.PromotionTable;
  auto* bar = At<ProgressBar>(o, "PointBar");
  const PromotionElement* next = nullptr;
  if (unit.Lv > 0) {
    Show(o, "Locked", false);
    Show(o, "Info", true);
    Show(o, "Stars", true);
    if (auto* stars = At<StarRating>(o, "Stars")) stars->Rating(unit.Plv);
    Show(o, "LevelObj", true);
    const std::string tier = TierText(_uid).value_or(std::string());
    // Takes the tier text up to and including its first '>', so that the level borrows the opening
    // colour tag. Without a '>' npos + 1 wraps to 0 and the prefix is empty.
    const std::string colour = tier.substr(0, tier.find('>') + 1);
    SetText(o, "LevelObj/Level", colour + Lang::Get("lv") + " " + N0(unit.Lv) + "</color>");
    if (auto* bg = At<Image>(o, "Background")) bg->sprite = Resources::LoadSprite("Textures/Btn_ThirdMenu2");
    if (unit.Plv >= StaticData::PromotionLvMax) {
      if (bar) bar->SetValue(0.0f, "Max");
      // Nothing more to promote: no effect either.
      if (Object* effect = _effect.Get()) World::Get().Destroy(effect);
      _effect = {};
    } else if (static_cast<size_t>(unit.Plv + 1) < promotions.size()) {
      next = &promotions[static_cast<size_t>(unit.Plv + 1)];
    }
  } else {
    Show(o, "LevelObj", false);
    Show(o, "Locked", true);
    Show(o, "Info", false);
    Show(o, "Stars", false);
    if (auto* bg = At<Image>(o, "Background")) bg->sprite = Resources::LoadSprite("Textures/Btn_Weapon_null");
    if (!promotions.empty()) next = &promotions[0];
  }
  // Next is null at the highest promotion or when the table is too short, and then the bar is not
  // touched again. A step of 0 points is passed over too, so SetValue does not get 0 as its
  // maximum here.
  if (next && next->Point != 0) {
    if (bar) bar->SetValue(unit.Point, next->Point);
    // For a step of 50 points, 30 held removes the effect and 50 or more shows it. It is spawned
    // only while none exists, so repeated redraws do not stack effects.
    if (unit.Point < next->Point) {
      if (Object* effect = _effect.Get()) World::Get().Destroy(effect);
      _effect = {};
    } else if (!_effect.Get()) {
      if (Object* pointBar = o.Find("PointBar"))
        if (Object* effect = SpawnEffectWithoutLifetime(EffectId::PowerOrbYellow, *pointBar)) {
          effect->SetLocalScale({100, 100, 100});
          effect->SetLocalPosition({-150, 0, -1});
          _effect = effect->Ref();
        }
    }
  }
  if (_uid == Global::User.CurrentUid) {
    Show(o, "Selected", true);
    if (_garageWindow) _garageWindow->SetLastSelectedButton(this);
  } else {
    Uncheck();
  }
}

void GarageUnitButton::OnClick() {
  PopupManager* pm = GoInstances::PopupManager();
  // Leaving before the list is hidden matters: with no popup there would be no result callback to
  // show it again.
  if (!pm) return;
  pm->Open("UnitDetailWindow", std::any(_uid), [this](const std::any&) {
    if (!IsGone()) CallbackResult();
  });
  if (_garageWindow) _garageWindow->ToggleScrolView(false);
}

// Only this card is redrawn. If its unit has become the current one meanwhile, CheckCurrentUnit
// moves the mark here from the former card.
void GarageUnitButton::CallbackResult() {
  if (_garageWindow) _garageWindow->ToggleScrolView(true);
  CheckCurrentUnit();
}

void GarageUnitButton::Uncheck() { Show(Owner(), "Selected", false); }

// ---- UnitMileageItem ----

void UnitMileageItem::OnCreated() { window_kit::OnClick(Owner(), "MileageButton", [this] { OnClick(); }); }

void UnitMileageItem::Init(zorvo::UID uid, int32_t cost) {
  _uid = uid;
  _cost = cost;
  // Repeat calls keep the model made by the first one; only the name, flag, cost and state are
  // written anew.
  if (!_tank.Get())
    if (Object* model = UnitModel(Owner(), uid, {0, -62, -250}, 180)) _tank = model->Ref();
  ShowNameAndFlag(Owner(), uid);
  UpdateUI();
}

// Sells points only while the unit can still use them. The need is the sum of all steps ahead,
// plus entry 0 for a locked unit. With steps of 10, 20, 30 and 40 points, an owned unit at Plv 1
// needs 30 + 40 = 70, and a locked one at Plv 0 needs all 100. Holding exactly the need already
// counts as Max.
void UnitMileageItem::UpdateUI() {
  const Object& o = Owner();
  const ::Unit* known = ShowTier(o, _uid, "mileage item");
  if (!known) return;
  const ::Unit& unit = *known;
  const auto& promotions = Global::Static.PromotionTable;
  int64_t needed = unit.Lv == 0 && !promotions.empty() ? promotions[0].Point : 0;
  for (size_t i = static_cast<size_t>(std::max(0, unit.Plv)) + 1; i < promotions.size(); ++i) needed += promotions[i].Point;
  if (unit.Point < needed) {
    Interactable(o, "MileageButton", true);
    SetText(o, "Count", Helper::SpriteName(ItemType::Mileage) + " " + N0(_cost));
    return;
  }
  Interactable(o, "MileageButton", false);
  if (auto* bg = At<Image>(o, "Background")) bg->sprite = Resources::LoadSprite("Textures/Btn_Weapon_null");
  SetText(o, "Count", "Max");
  if (auto* bottom = At<Image>(o, "BottomBg")) bottom->color = GREY;
}

// The balance is compared here to spare a request that cannot be paid for. Nothing is deducted
// locally: the new balance arrives with the reply. Each click buys a count of one.
void UnitMileageItem::OnClick() {
  if (Held(ItemType::Mileage) < _cost) {
    Toast("Insufficient Mileage");
    return;
  }
  auto req = Helper::NewReq<PurchaseMileageReq>();
  req.Uid = _uid;
  req.Count = 1;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackPurchaseMileage(r, b); }));
}

void UnitMileageItem::CallbackPurchaseMileage(TransportResult result, const std::string& body) {
  auto ack = Reply<PurchaseMileageAck>(result, body, "error PurchaseMileageReq");
  if (!ack) return;
  // Storage and the unit's record are replaced before UpdateUI, which reads the record to decide
  // whether the button stays open. A failed reply returns earlier and changes neither.
  Global::User.Storage = ack->Storage;
  Global::User.Units[ack->Unit.Uid] = ack->Unit;
  SpawnEffect(EffectId::MagicNovaBlue, Owner());
  UpdateUI();
  RefreshLobby();
}

// ---- templates ----

namespace garage_windows {

// Expects the card to be the last child already, so its index is the child count less one. With 5
// columns of 300 by 430 in an area of 1600 by 1720, the seventh card has index 6, thus column 1
// and row 1, and its centre lands at x = -800 + 150 + 300 = -350 and y = 860 - 215 - 430 = 215.
void PlaceInGrid(Object& card, const Object& parent, int columns, float width, float height) {
  const int index = static_cast<int>(parent.ChildCount()) - 1;
  auto* rt = card.Get<RectTransform>();
  const auto* area = parent.Get<RectTransform>();
  if (!rt || !area || index < 0) return;
  const Vec2 size = area->sizeDelta;
  rt->anchoredPosition = {-size.x / 2 + width / 2 + width * static_cast<float>(index % columns),
                          size.y / 2 - height / 2 - height * static_cast<float>(index / columns)};
}

Object& NationScrollView(Object& parent, std::string name, float width, float height) {
  Object& sv = ui::Panel(parent, std::move(name), {0, -40}, {width, height}, Color{0.1f, 0.1f, 0.12f, 1});
  auto& scroll = sv.Add<ScrollView>();
  scroll.horizontal = false;
  sv.Add<ScrollContent>();  // a copy binds its own content
  Object& viewport = ui::Fill(sv, "Viewport");
  // A block is 1720 + 80 = 1800 high, so the content is 3600 and the two nations are centred at y
  // 900 and -900. Four rows of five cards make room for 20 units per nation.
  const float block = 430 * 4 + 80;  // four rows of cards and a caption
  Object& content = ui::Rect(viewport, "Content", {0, 0}, {width, 2 * block});
  auto* crt = content.Get<RectTransform>();
  // Anchors and pivot sit on the top edge, so the list starts at its first row.
  crt->SetAnchors({0.5f, 1}, {0.5f, 1});
  crt->pivot = {0.5f, 1};
  scroll.content = crt->RefAs<RectTransform>();
  // These serve as object names as well as captions, and USA_UNITS and GERMAN_UNITS must match
  // them.
  const char* nations[] = {"USA", "German"};
  for (int i = 0; i < 2; ++i) {
    Object& nation = ui::Rect(content, nations[i], {0, block / 2 - block * i}, {width, block});
    ui::LabelObject(nation, "Title", {0, block / 2 - 40}, {width, 70}, nations[i]);
    ui::Rect(nation, "Units", {0, -40}, {width, block - 80});
  }
  return sv;
}

Object* UnitCardTemplate() {
  // A template already available under this path wins; the layout below is registered only when
  // none is found, and the final load then fetches it.
  if (Object* t = Resources::LoadTemplate(UNIT_CARD)) return t;
  Resources::RegisterTemplate(UNIT_CARD, [](Object& root) {
    auto& rt = root.Add<RectTransform>();
    rt.sizeDelta = {280, 410};
    root.Add<Image>().color = Color{0.3f, 0.3f, 0.35f, 1};
    root.Add<t2::engine::Button>();
    // The decorations ignore raycasts so that a click on them reaches the button on the card's
    // root.
    ui::Panel(root, "Background", {0, 0}, {280, 410}, Color{0.25f, 0.25f, 0.3f, 1}).Get<Image>()->raycastTarget = false;
    ui::LabelObject(root, "Name", {0, 170}, {260, 50});
    ui::LabelObject(root, "Tier", {-70, 120}, {130, 40});
    Object& level = ui::Rect(root, "LevelObj", {70, 120}, {130, 40});
    ui::LabelObject(level, "Level", {0, 0}, {130, 40});
    ui::Panel(root, "Flag", {-110, 170}, {50, 34}).Get<Image>()->raycastTarget = false;
    ui::Panel(root, "Selected", {110, 170}, {40, 40}, Color{0, 1, 0, 1}).Get<Image>()->raycastTarget = false;
    ui::Panel(root, "Locked", {0, 0}, {80, 80}, GREY).Get<Image>()->raycastTarget = false;
    ui::Rect(root, "Info", {0, -90}, {260, 40});
    Object& stars = ui::Rect(root, "Stars", {0, -130}, {260, 40});
    for (int i = 0; i < StaticData::PromotionLvMax; ++i) {
      Object& star = ui::Panel(stars, "Star" + std::to_string(i), {-100.0f + 50 * i, 0}, {40, 40}, GREY);
      star.Get<Image>()->raycastTarget = false;
      ui::Panel(star, "Star", {0, 0}, {40, 40}, Color{1, 0.85f, 0, 1}).Get<Image>()->raycastTarget = false;
    }
    stars.Add<StarRating>().Type = StarType::Grey;
    Object& bar = ui::Bar(root, "PointBar", {0, -180}, {260, 36});
    bar.Get<Image>()->raycastTarget = false;
    // The bar is for display only: with its slider disabled the player cannot drag the value.
    bar.Get<t2::engine::Slider>()->SetEnabled(false);
    bar.Add<ProgressBar>();
    root.Add<GarageUnitButton>();
  });
  return Resources::LoadTemplate(UNIT_CARD);
}

Object* MileageItemTemplate() {
  if (Object* t = Resources::LoadTemplate(MILEAGE_ITEM)) return t;
  Resources::RegisterTemplate(MILEAGE_ITEM, [](Object& root) {
    auto& rt = root.Add<RectTransform>();
    rt.sizeDelta = {280, 410};
    ui::Panel(root, "Background", {0, 0}, {280, 410}, Color{0.25f, 0.25f, 0.3f, 1}).Get<Image>()->raycastTarget = false;
    ui::LabelObject(root, "Name", {0, 170}, {260, 50});
    ui::LabelObject(root, "Tier", {0, 120}, {260, 40});
    ui::Panel(root, "Flag", {-110, 170}, {50, 34}).Get<Image>()->raycastTarget = false;
    ui::Panel(root, "BottomBg", {0, -170}, {280, 70}, Color{0.2f, 0.5f, 0.9f, 1}).Get<Image>()->raycastTarget = false;
    // The button has an empty caption because UpdateUI writes the price, or "Max", to the "Count"
    // label laid over it. The root itself has no button.
    ui::MakeButton(root, "MileageButton", {0, -170}, {260, 60}, "");
    ui::LabelObject(root, "Count", {0, -170}, {260, 60});
    root.Add<UnitMileageItem>();
  });
  return Resources::LoadTemplate(MILEAGE_ITEM);
}

Object* GarageTemplate() {
  // Called for its side effect, so the card template is registered by the time the window is.
  UnitCardTemplate();
  return ui::PopupTemplate("GarageWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1700, 1000}, Color{0.15f, 0.15f, 0.2f, 1});
    Object& tabs = ui::Rect(box, "Tabs", {0, 440}, {1600, 90});
    ui::MakeButton(tabs, "Tab0", {-600, 0}, {300, 80}, "garage", true);
    NationScrollView(box, "SV0", 1600, 800);
    ui::MakeButton(box, "Close", {800, 460}, {90, 90}, "X");
    root.Add<GarageWindow>();
  });
}

}  // namespace garage_windows
