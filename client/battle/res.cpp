/*
 * Keeps the registry of templates and sprites that battle code looks up by unit id or by name.
 * Load fills it once, and the Get methods then search the maps, logging an error for a key that
 * was never registered. Each template entry stores its path and copy counts beside the reference,
 * so Resolve can build the template again after the world that held it is gone. Reset empties the
 * maps and clears the flag, which lets Load run again.
 */
#include "client/battle/res.h"

#include "client/battle/asset_catalogue.h"
#include "client/battle/str.h"
#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"
#include "sim/data/game_impl.h"
#include "sim/data/uid_extensions.h"

using t2::engine::Object;
using t2::engine::Resources;
using t2::engine::Sprite;

namespace {

// The registry belongs to the process: a process reset empties it with everything else.
[[maybe_unused]] const int kResetHook = t2::engine::Platform::AddResetHook([] { Res::Reset(); });

}  // namespace

void Res::Reset() {
  _loaded = false;
  _unitTemplates.clear();
  _etcTemplates.clear();
  _unitSprites.clear();
  _etcSprites.clear();
}

// The checks run in order and the first match decides the folder. An empty result means the id has
// no prefab folder, and Load skips it.
std::string_view Res::UnitFolder(zorvo::UID uid) {
  const auto id = static_cast<uint16_t>(uid);
  if (UIDExtensions::CheckObstacles(id)) return "Obstacles/";
  if (UIDExtensions::CheckTemplate(id)) return "Units/";
  if (UIDExtensions::CheckBunkerTemplate(id)) return "UnitBunkers/";
  if (UIDExtensions::CheckSoldierTemplate(id)) return "UnitSoldiers/";
  if (UIDExtensions::CheckMapToolTemplate(id)) return "MapTool/";
  return {};
}

void Res::Load() {
  if (_loaded) return;
  _loaded = true;
  // Comes before the loads below, which look up their templates and sprites by path.
  AssetCatalogue::Register();
  for (zorvo::UID uid : zorvo::AllUids()) {
    const std::string_view folder = UnitFolder(uid);
    if (!folder.empty()) LoadTemplate(uid, folder);
  }
  // Effects are loaded in a pass of their own, ahead of marks, units and projectiles; entries from
  // other folders are ignored by both passes.
  for (const Str::Entry& e : Str::LoadOrder()) {
    if (e.folder == std::string_view(Str::EFFECTS)) LoadEffectTemplate(*e.name);
  }
  for (const Str::Entry& e : Str::LoadOrder()) {
    const std::string_view folder = e.folder;
    if (folder == Str::RTS_MARK || folder == Str::UNITS || folder == Str::PROJECTILES) LoadTemplate(*e.name, folder);
  }
  // Walks the skill ids from 0 up to but not including MAX, using each id's name as the file name.
  for (int sid = 0; sid < static_cast<int>(zorvo::SID::MAX); ++sid)
    LoadSprite(std::string(zorvo::Name(static_cast<zorvo::SID>(sid))), "Textures/Skill/");
  LoadTemplate(Str::TracerCube, Str::TEST);
}

// A path that can't be loaded gives a null reference, which Resolve later reads as a lasting
// failure. Copies are reserved only when keep is above zero.
t2::engine::ObjectRef Res::Load(const std::string& path, size_t keep, size_t ready) {
  Object* t = Resources::LoadTemplate(path);
  if (!t) return {};
  if (keep > 0) t2::engine::World::Get().KeepCopiesOf(*t, keep, ready);
  return t->Ref();
}

// The folder is tested first, so everything among the marks gets the label count whatever its
// name. Anything not listed keeps no copies.
size_t Res::KeptCopies(std::string_view folder, const std::string& name) {
  if (folder == Str::RTS_MARK) return KEPT_LABELS;
  if (name == Str::FireAngleCannon || name == Str::FireAngleSkill || name == Str::ThrowCircle ||
      name == Str::ThrowSkillCircle)
    return KEPT_GUIDES;
  if (name == Str::BrownSmoke) return KEPT_DUST;
  return 0;
}

void Res::LoadTemplate(zorvo::UID uid, std::string_view folder) {
  std::string path = std::string(PREFABS) + std::string(folder) + std::string(zorvo::Name(uid));
  const auto id = static_cast<uint16_t>(uid);
  // Obstacles and map tools also get KEPT_UNITS copies, but only these three groups ask for ready
  // ones.
  const bool presented = UIDExtensions::CheckTemplate(id) || UIDExtensions::CheckSoldierTemplate(id) ||
                         UIDExtensions::CheckBunkerTemplate(id);
  const size_t ready = presented ? READY_UNITS : 0;
  const t2::engine::ObjectRef ref = Load(path, KEPT_UNITS, ready);
  // The entry is stored even when the load failed, so a later lookup returns null without logging
  // an unknown id. The path is moved only here, after Load has used it.
  _unitTemplates.insert_or_assign(uid, Entry{std::move(path), ref, KEPT_UNITS, ready});
}

void Res::LoadTemplate(const std::string& name, std::string_view folder) {
  std::string path = std::string(PREFABS) + std::string(folder) + name;
  const size_t keep = KeptCopies(folder, name);
  // Chosen by name alone, apart from the keep count: the brown smoke is no label but shares
  // READY_LABELS.
  const bool label = name == Str::HpBar || name == Str::UnitView || name == Str::UnitView2 || name == Str::BrownSmoke;
  const size_t ready = label ? READY_LABELS : 0;
  const t2::engine::ObjectRef ref = Load(path, keep, ready);
  _etcTemplates.insert_or_assign(name, Entry{std::move(path), ref, keep, ready});
}

void Res::LoadEffectTemplate(const std::string& name) { LoadTemplate(name, Str::EFFECTS); }

void Res::LoadSprite(const std::string& name, std::string_view folder) {
  _etcSprites.insert_or_assign(name, Resources::LoadSprite(std::string(folder) + name));
}

void Res::LoadSprite(zorvo::UID uid) {
  _unitSprites.insert_or_assign(uid, Resources::LoadSprite("Textures/Units/" + std::string(zorvo::Name(uid))));
}

Object* Res::Resolve(Entry& entry) {
  // A null reference means the load itself failed, and it isn't tried again. A reference that is
  // set but no longer resolves means the template was lost, and only that case goes on to the
  // reload.
  if (entry.ref.IsNull()) return nullptr;
  if (Object* t = entry.ref.Get()) return t;
  // Templates live with the world; after a world reset the path builds it again.
  entry.ref = Load(entry.path, entry.keep, entry.ready);
  // If the reload fails too, the entry now holds a null reference, so later calls stop at the
  // first check.
  return entry.ref.Get();
}

// The result can be null in two ways, an unregistered id, which is logged, or a template that
// couldn't be loaded, so callers have to check it.
Object* Res::GetTemplate(zorvo::UID uid) {
  auto it = _unitTemplates.find(uid);
  if (it == _unitTemplates.end()) {
    Log::Error("invalid prefab uid:" + std::string(zorvo::Name(uid)));
    return nullptr;
  }
  return Resolve(it->second);
}

Object* Res::GetTemplate(std::string_view name) {
  auto it = _etcTemplates.find(name);
  if (it == _etcTemplates.end()) {
    Log::Error(">>>>> error _etcPrefabs.TryGetValue " + std::string(name));
    return nullptr;
  }
  return Resolve(it->second);
}

Sprite Res::GetSprite(std::string_view name) {
  auto it = _etcSprites.find(name);
  if (it == _etcSprites.end()) {
    Log::Error(">>>>> error _etcSprites.TryGetValue " + std::string(name));
    // A missing sprite gives a default one rather than an error the caller must handle.
    return {};
  }
  return it->second;
}

Sprite Res::GetSprite(zorvo::UID uid) {
  auto it = _unitSprites.find(uid);
  if (it == _unitSprites.end()) {
    Log::Error("invalid sprite uid:" + std::string(zorvo::Name(uid)));
    return {};
  }
  return it->second;
}

// Flags bypass the maps and are requested from Resources by path on each call. Any nation other
// than G and S gets the US flag.
Sprite Res::GetFlagSprite(zorvo::UID uid) {
  switch (GameImpl::GetNation(uid)) {
    case zorvo::NATION::G:
      return Resources::LoadSprite("Textures/Nation/GermanFlag");
    case zorvo::NATION::S:
      return Resources::LoadSprite("Textures/Nation/SovietFlag");
    default:
      return Resources::LoadSprite("Textures/Nation/USFlag");
  }
}
