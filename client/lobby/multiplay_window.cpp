/*
 * Builds and drives the popup that lists running online games by region and joins one on a click.
 * MultiplayTemplate lays out tabs and scroll panels named after Regions(), and OnCreated finds
 * them again by the same names. On its first frame the window claims a finished battle if a match
 * id is waiting and asks MultiplayManager for a refresh, whose result GetServerInfoCallback turns
 * into rows. Each MultiplayRoom then redraws its own labels on a timer, reading the round trip
 * from the manager.
 */
#include "client/lobby/multiplay_window.h"

#include <cctype>

#include "backend/analytics.h"
#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/battle/match_info.h"
#include "client/lobby/battle_claims.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/multiplay_manager.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/ui_builder.h"
#include "net/log.h"
#include "net/zorvo/game_info_data.h"
#include "net/zorvo/json_text.h"
#include "client/lobby/windows/window_kit.h"
#include "client/lobby/engine_names.h"

using window_kit::SetText;

namespace {

constexpr int32_t ONLINE_PANELS = 19;  // Gem, Gold and Token
constexpr size_t SHOWN_ID_LENGTH = 5;

}  // namespace

// ---- MultiplayRoom ----

void MultiplayRoom::OnCreated() {
  window_kit::OnClick(Owner(), "", [this] { OnClick(); });
}

void MultiplayRoom::Init(const ServerInfo& serverInfo, const ioengine::GameInfo& gameInfo) {
  _serverInfo = serverInfo;
  _gameInfo = gameInfo;
  // These flags guard OnClick and SetGameInfo, since a row exists before Init has given it a
  // server and a game.
  _hasServer = _hasGame = true;
  // Both texts come from the servers: escaped before they go into rich text.
  SetText(Owner(), "Name", Text::Escape(serverInfo.Name) + " - " + Text::Escape(gameInfo.id.substr(0, SHOWN_ID_LENGTH)));
  // Restarting the clock here puts the next timed redraw a full interval after this one.
  _lastUpdateTime = World::Get().Time().time;
  SetGameInfo();
}

void MultiplayRoom::OnFrame() {
  const double now = World::Get().Time().time;
  // With the last redraw at 10.0 and an interval of 5, frames up to and including 15.0 return here
  // and the first later one redraws.
  if (now <= _lastUpdateTime + UPDATE_INTERVAL) return;
  _lastUpdateTime = now;
  SetGameInfo();
}

// The counts come from the copy of the game that Init stored, so between timed redraws only the
// ping can differ. It shows as -1 when there is no manager or no stored round trip.
void MultiplayRoom::SetGameInfo() {
  if (!_hasGame) {
    SetText(Owner(), "AlliesCount", "N/A");
    SetText(Owner(), "AxisCount", "N/A");
    return;
  }
  try {
    // Parsing comes before the first SetText, so data that makes it throw cannot leave the row
    // half updated.
    const auto info = zorvo::FromJson<zorvo::GameInfoData>(_gameInfo.infoData);
    const int64_t ping = MultiplayManager::Instance ? MultiplayManager::Instance->GetPing(_serverInfo) : -1;
    SetText(Owner(), "AlliesCount", "Alles: " + std::to_string(info.alliesUserCount) + "/<color=grey>" +
                                      std::to_string(info.alliesTotalUserCount) + "</color>");
    SetText(Owner(), "AxisCount", "Axis: " + std::to_string(info.axisUserCount) + "/<color=grey>" +
                                    std::to_string(info.axisTotalUserCount) + "</color>");
    SetText(Owner(), "Ping", "Ping: <color=yellow>" + std::to_string(ping) + "ms</color>");
  } catch (const std::exception& e) {
    Log::Info(std::string("SetGameInfo error ") + e.what());  // a warning: the labels stay as they were
  }
}

void MultiplayRoom::OnClick() {
  if (!_hasServer) return;
  StartRoutine(LobbyManager::MultiplayCoro(_serverInfo.Host, _serverInfo.Port, _gameInfo.id));
}

// ---- MultiplayWindow ----

std::unique_ptr<Component> MultiplayWindow::Clone() const {
  // Only the row template and the enabled state are carried over. The panel and label lists refer
  // to the source's own children, and OnCreated collects the copy's.
  auto copy = std::make_unique<MultiplayWindow>();
  copy->pfRoomElement = pfRoomElement;
  copy->SetEnabled(Enabled());
  return copy;
}

void MultiplayWindow::OnCreated() {
  window_kit::Show(Owner(), "Window/Loading", false);
  const auto& regions = multiplay_windows::Regions();
  for (size_t i = 0; i < regions.size(); ++i) {
    std::string name = regions[i];
    // "europe" becomes "Europe", giving the paths "Window/SVEurope" and "Window/Tabs/Europe". The
    // cast to unsigned char is needed because toupper is undefined for negative values other than
    // EOF.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // OnSelect matches both lists to the tab index by position, so they line up only while every
    // region has its panel and label, as MultiplayTemplate provides.
    if (Object* panel = Owner().Find("Window/SV" + name)) _svList.push_back(panel->Ref());
    Object* tab = Owner().Find("Window/Tabs/" + name);
    if (!tab) continue;
    if (Object* label = tab->Find("Text")) _tabNameList.push_back(label->Ref());
    if (auto* b = tab->Get<Button>()) b->onClick.AddListener([this, i] { OnSelect(static_cast<int32_t>(i)); });
  }
  window_kit::OnClick(Owner(), "Window/Close", [this] { OnClose(); });
}

void MultiplayWindow::OnFirstFrame() {
  // The returned flag is kept until OnClose, which hands it back to LeaveWindow.
  _flag = battle_claims::EnterWindow(ONLINE_PANELS);
  // The claim runs as its own routine, so the server refresh below does not wait for its reply.
  if (const std::optional<std::string> matchId = battle_claims::TakeMatchId(false)) {
    EndMultiplayReq req = Helper::NewReq<EndMultiplayReq>();
    req.Iid = Global::User.Daily.Token.Iid;
    req.MatchId = *matchId;
    StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackMultiplayEnd(r, b); }));
  }
  window_kit::Show(Owner(), "Window/Loading", true);
  if (MultiplayManager* manager = MultiplayManager::Instance) {
    // The refresh belongs to the manager; a window closed before it ends is not called.
    auto self = RefAs<MultiplayWindow>();
    manager->InvokeGetServerInfo([self](const std::vector<ServerInfo>& list) {
      if (MultiplayWindow* w = self.Get()) w->GetServerInfoCallback(list);
    });
  }
  // LastSelected starts at -1, so this first call passes the early return in OnSelect and shows
  // the first region's panel.
  OnSelect(0);
}

void MultiplayWindow::OnSelect(int32_t index) {
  if (index == LastSelected) return;
  LastSelected = index;
  // Exactly the panel at the chosen index is switched on; an index outside the list would hide
  // them all.
  for (size_t i = 0; i < _svList.size(); ++i)
    if (Object* panel = _svList[i].Get()) panel->SetActive(static_cast<int32_t>(i) == index);
  for (size_t i = 0; i < _tabNameList.size(); ++i)
    if (Object* label = _tabNameList[i].Get())
      if (Text* t = label->Get<Text>())
        t->color = static_cast<int32_t>(i) == index ? Color::White() : Color{0.5f, 0.5f, 0.5f, 1};
}

Object* MultiplayWindow::GetParentSVList(const std::string& region) const {
  // An empty region would leave just "SV", with no letter to raise at index 2.
  if (region.empty()) return nullptr;
  // "asia" turns into "SVasia" and then "SVAsia". Only the first letter is changed, so the rest of
  // the server's region must already match the panel name in case.
  std::string name = "SV" + region;
  name[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[2])));
  for (const auto& ref : _svList)
    if (Object* panel = ref.Get(); panel && panel->Name() == name) return panel->Find("Viewport/Content");
  return nullptr;
}

void MultiplayWindow::GetServerInfoCallback(const std::vector<ServerInfo>& serverInfoList) {
  // Hidden before the checks below, so the loading panel goes away even when no rows can be built.
  window_kit::Show(Owner(), "Window/Loading", false);
  MultiplayManager* manager = MultiplayManager::Instance;
  const Object* tmpl = pfRoomElement.Get();
  if (!manager || !tmpl) return;
  // Rows are added to whatever the panel already holds. OnFirstFrame asks for the list once per
  // window; a caller that repeats this must clear the old rows first.
  for (const ServerInfo& server : serverInfoList) {
    Object* parent = GetParentSVList(server.Region);
    if (!parent) {
      Log::Error("invalid parent: " + std::to_string(server.Type) + " " + std::to_string(server.Version) + " " +
                 server.Host + " " + std::to_string(server.Port) + " " + server.Name + " " + server.Region);
      // An unknown region costs only this server its rows; the others are still listed.
      continue;
    }
    // A server without stored games yields the manager's empty list and so adds no row.
    for (const ioengine::GameInfo& game : manager->GetGameInfoList(server))
      if (auto* room = ui::AddEntry(*tmpl, *parent).Get<MultiplayRoom>()) room->Init(server, game);
    ui::Arrange(*parent);
  }
}

void MultiplayWindow::CallbackMultiplayEnd(TransportResult result, const std::string& text) {
  if (result != TransportResult::Success) {
    Log::Error("error multiplay end");
    return;
  }
  // The battle counts toward the next advert even when its reply cannot be read.
  ++RuntimeData::AdsCount;
  if (LobbyManager* lobby = LobbyManager::Instance) lobby->CheckAds();
  const std::optional<EndMultiplayAck> reply = window_kit::Reply<EndMultiplayAck>(result, text, "error multiplay end");
  if (!reply) return;
  const EndMultiplayAck& ack = *reply;
  ::User& user = Global::User;
  // Storage and the token record are replaced whole by the server's values, while only the one
  // achievement named in the reply is updated.
  user.Storage = ack.Storage;
  user.Daily.Token = ack.Token;
  user.Achievements[ack.Achievement.Type] = ack.Achievement;
  int32_t gold = 0, tokens = 0;
  for (const RewardElement& reward : ack.Rewards) {
    if (reward.Item.Type == ItemType::Gold) gold = reward.Item.Count;
    if (reward.Item.Type == ItemType::Token) tokens = reward.Item.Count;
  }
  Analytics::ModeStatus(GameModeId::Multiplay, PlayStatus::End, user.CurrentUid);
  Analytics::EndMultiplay(MatchInfo::gameId, user.CurrentUid, battle_claims::ToRecord(RuntimeData::UserStat),
                          battle_claims::PlaySeconds());
  // The two counts serve only to decide whether the popup opens. Gold 0 with Token 5 opens it; a
  // reply holding neither type does not, even if it has other items. The popup itself receives the
  // full reward list.
  if (gold <= 0 && tokens <= 0) return;
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open("RewardWindow", std::any(RewardParams{RewardSource::Multiplay, ack.Rewards, std::nullopt}),
             [](const std::any&) { CallbackRewardWindow(); });
}

void MultiplayWindow::CallbackRewardWindow() { window_kit::RefreshLobby(); }

void MultiplayWindow::OnClose() { battle_claims::LeaveWindow(*this, _flag); }

namespace multiplay_windows {

const std::vector<std::string>& Regions() {
  // A function-local static is built once on first use and lives to the end of the program, so
  // callers may keep the reference. Position in the list is the tab index, and each entry also
  // forms the object names.
  static const std::vector<std::string> regions = {"europe", "asia", "america"};
  return regions;
}

namespace {

Object* RoomTemplate() {
  // The label names are the ones MultiplayRoom passes to SetText, so a rename has to be made in
  // both places.
  return ui::EntryTemplate("MultiplayRoom", [](Object& root) {
    root.Add<t2::engine::RectTransform>().sizeDelta = {1300, 100};
    root.Add<Image>().color = Color{0.2f, 0.2f, 0.28f, 1};
    root.Add<Button>();
    ui::LabelObject(root, "Name", {-420, 0}, {440, 80});
    ui::LabelObject(root, "AlliesCount", {0, 0}, {280, 80});
    ui::LabelObject(root, "AxisCount", {280, 0}, {260, 80});
    ui::LabelObject(root, "Ping", {520, 0}, {220, 80});
    root.Add<MultiplayRoom>();
  });
}

}  // namespace

Object* MultiplayTemplate() {
  return ui::PopupTemplate("MultiplayWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1500, 900}, Color{0.12f, 0.12f, 0.18f, 1});
    Object& tabs = ui::Rect(box, "Tabs", {0, 390}, {1400, 80});
    const auto& regions = Regions();
    for (size_t i = 0; i < regions.size(); ++i) {
      std::string name = regions[i];
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      // The tab centres fall at -500, -240 and 20 for the three regions; with a width of 240 that
      // leaves a gap of 20 between neighbours.
      ui::MakeButton(tabs, name, {-500.0f + 260 * static_cast<float>(i), 0}, {240, 70}, name);
      // All the lists share one rectangle, which works because OnSelect keeps a single one active.
      ui::ScrollList(box, "SV" + name, {0, -30}, {1400, 700}, {1300, 100});
    }
    Object& loading = ui::Panel(box, "Loading", {0, 0}, {400, 120}, Color{0, 0, 0, 0.8f});
    // The loading panel lies over the lists; without this it would catch clicks meant for what is
    // beneath it.
    loading.Get<Image>()->raycastTarget = false;
    ui::LabelObject(loading, "Text", {0, 0}, {380, 100}, "Loading...");
    ui::MakeButton(box, "Close", {660, 390}, {140, 70}, "ok", true);
    // The row template is set on the prototype, and Clone carries the reference into each opened
    // window.
    root.Add<MultiplayWindow>().pfRoomElement = RoomTemplate()->Ref();
  });
}

}  // namespace multiplay_windows
