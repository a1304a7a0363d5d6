#pragma once
// The process-wide registry of object templates and pictures, filled once from the engine's
// resources by path and read by unit id or by name. Entries only refer to engine resources.
#include <map>
#include <string>
#include <string_view>

#include "net/zorvo/stat_enums.h"
#include "platform/engine/assets.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class Object;
}

class Res {
 public:
  static constexpr const char* PREFABS = "Prefabs/";
  // Destroyed copies kept for reuse, per template: units, their labels and dust, the own vehicle's guides.
  static constexpr size_t KEPT_UNITS = 16;
  static constexpr size_t KEPT_LABELS = 32;
  static constexpr size_t KEPT_GUIDES = 4;
  static constexpr size_t KEPT_DUST = 16;  // each vehicle's dust trail, made with it
  // Made at load, so that a unit replaced in the same snapshot as its wreck leaves (the kept copy
  // comes back only at the end of that frame) finds one too.
  static constexpr size_t READY_UNITS = 2;
  static constexpr size_t READY_LABELS = 4;

  // Fills the registry once per process (again after a process reset).
  static void Load();
  static bool Loaded() { return _loaded; }

  // The template, or nullptr (logged unless its path was entered empty).
  static t2::engine::Object* GetTemplate(zorvo::UID uid);
  static t2::engine::Object* GetTemplate(std::string_view name);
  // The cached picture (skill icons by SID name), or an invalid one.
  static t2::engine::Sprite GetSprite(std::string_view name);
  static t2::engine::Sprite GetSprite(zorvo::UID uid);
  // The flag of the unit's nation, loaded on every call.
  static t2::engine::Sprite GetFlagSprite(zorvo::UID uid);

  static void LoadTemplate(zorvo::UID uid, std::string_view folder);
  static void LoadTemplate(const std::string& name, std::string_view folder);
  static void LoadEffectTemplate(const std::string& name);
  static void LoadSprite(const std::string& name, std::string_view folder);
  static void LoadSprite(zorvo::UID uid);

  // The folder below "Prefabs/" of a unit kind's template; empty for kinds without one.
  static std::string_view UnitFolder(zorvo::UID uid);

  // Forgets everything; the next Load fills it again.
  static void Reset();

 private:
  // The path is kept so that a template built in an earlier world is found again.
  // `keep`: how many destroyed copies the world keeps for the next ones (units and their labels
  // and guides come and go all battle long), 0 for none.
  struct Entry {
    std::string path;
    t2::engine::ObjectRef ref;
    size_t keep = 0;
    size_t ready = 0;
  };
  static t2::engine::Object* Resolve(Entry& entry);
  static t2::engine::ObjectRef Load(const std::string& path, size_t keep, size_t ready);
  // How many destroyed copies of a named template are kept.
  static size_t KeptCopies(std::string_view folder, const std::string& name);

  static inline bool _loaded = false;
  static inline std::map<zorvo::UID, Entry> _unitTemplates;
  static inline std::map<std::string, Entry, std::less<>> _etcTemplates;
  static inline std::map<zorvo::UID, t2::engine::Sprite> _unitSprites;
  static inline std::map<std::string, t2::engine::Sprite, std::less<>> _etcSprites;
};
