/*
 * Fills the unit, skill and tank-skill tables from comma-separated text and looks rows up by id.
 * LoadFromResource reads the text and passes it to LoadCvs, where the parser splits the lines
 * after the header into cells and ParseValues turns each row into a record. Bad input throws
 * StatDataError and the table keeps its earlier content. CrossCheck tests the links between the
 * tables, so it belongs after all three are loaded.
 */
#include "sim/data/stat_table.h"

#include <charconv>
#include <vector>

#include "sim/data/resource_path.h"
#include "sim/data/stat_impl.h"

namespace {

std::string_view Trim(std::string_view s, std::string_view chars) {
  size_t begin = s.find_first_not_of(chars);
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(chars) - begin + 1);
}

template <class Map>
const Map& RowsOr(const std::optional<Map>& map) {
  // One empty map for each map type lives for the whole process, so the returned reference stays
  // valid when the table has not been loaded.
  static const Map empty;
  return map ? *map : empty;
}

template <class Map, class Key>
const typename Map::mapped_type* Find(const std::optional<Map>& map, Key key) {
  if (!map) return nullptr;
  auto it = map->find(key);
  // The pointer leads into the map itself. Adding rows does not move existing ones, but replacing
  // the table ends them.
  return it == map->end() ? nullptr : &it->second;
}

// A load that fails leaves the table as it was before.
template <class Map, class Fn>
void LoadAtomically(std::optional<Map>& table, Fn load) {
  // Moving an optional leaves it holding a moved-from map, so the emplace below is needed to start
  // from a truly empty one. It also keeps a reload from meeting its own old ids as duplicates.
  std::optional<Map> previous = std::move(table);
  table.emplace();
  try {
    load();
  } catch (...) {
    // If nothing was loaded before, previous is empty and this makes the table unloaded again.
    table = std::move(previous);
    throw;
  }
}

template <class Table>
void LoadTable(Table& table, std::string_view resource) {
  // A loaded table is left alone, so repeated calls are cheap and row pointers already handed out
  // stay valid.
  if (table.Loaded()) return;
  auto text = Resources::Read(resource);
  if (!text) {
    // The file is looked up again just for the message; an invalid resource path has no file to
    // name.
    auto file = Resources::FileOf(resource);
    throw StatDataError(std::string(resource) + ": resource not found" +
                        (file ? " at " + file->string() : std::string()));
  }
  // The file path becomes the source name, so a parse error points to the actual file and line.
  table.LoadCvs(text->content, text->file.string());
}

}  // namespace

void LoadFromResource(::Stat& table, std::string_view resource) { LoadTable(table, resource); }
void LoadFromResource(SkillStat& table, std::string_view resource) { LoadTable(table, resource); }
void LoadFromResource(TankSkill& table, std::string_view resource) { LoadTable(table, resource); }

void CrossCheck(const ::Stat& stats, const SkillStat& skills, const TankSkill& tanks) {
  // The tank-skill rows drive the check, so a unit without such a row is not reported. With no
  // tank-skill rows nothing is tested.
  for (const auto& [uid, row] : tanks.Rows()) {
    std::string where = "Data/tank_skill: " + std::string(zorvo::Name(uid));
    if (stats.Get(uid) == nullptr) throw StatDataError(where + " has no row in Data/stat");
    // A row with an empty skill list passes once its unit exists.
    for (zorvo::SID sid : row.sids) {
      if (skills.Get(sid) == nullptr)
        throw StatDataError(where + " lists skill " + std::string(zorvo::Name(sid)) +
                            " that Data/skill_stat lacks");
    }
  }
}

void StatTableParser::ForEachRow(std::string_view text,
                                 const std::function<void(Cells, size_t)>& row) const {
  // A final line feed ends the last row; it does not open an empty one.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // Lines up to and including the header are not passed on, but they are counted, so reported line
  // numbers match the file. If no line starts with the header prefix, the callback is not called
  // at all.
  bool inRows = false;
  size_t lineNo = 0;
  std::vector<std::string_view> cells;
  while (true) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    ++lineNo;
    if (inRows) {
      // The vector is reused for each row, so the cells are valid only during the callback. A
      // callback that keeps a cell must copy its text.
      cells.clear();
      // A blank line among the rows is not skipped: it reaches the callback as one empty cell.
      std::string_view rest = Trim(line, " \r\n");
      while (true) {
        size_t comma = rest.find(',');
        // Empty cells keep their place, so "a,,b" gives three cells and the later columns do not
        // shift.
        cells.push_back(Trim(rest.substr(0, comma), " \t"));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
      row(cells, lineNo);
    } else if (line.starts_with(_headerPrefix)) {
      inRows = true;
    }
    // This must come before remove_prefix, since npos + 1 is 0 and the last line would be read
    // again without end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void StatTableParser::Fail(size_t line, const std::string& what) const {
  throw StatDataError(_source + ":" + std::to_string(line) + ": " + what);
}

// The count is a minimum and extra cells are ignored. Call it before reading cells, because Int
// indexes the span without a bounds check.
void StatTableParser::RequireCells(Cells cells, size_t count, size_t line) const {
  if (cells.size() < count)
    Fail(line, "row has " + std::to_string(cells.size()) + " cells, needs " +
                   std::to_string(count));
}

// The whole cell must be a number: "12x", "1.5", an empty cell and a value beyond int32_t all
// fail, with the cell's index counted from 0.
int32_t StatTableParser::Int(Cells cells, size_t index, size_t line) const {
  std::string_view cell = cells[index];
  int32_t value = 0;
  const char* end = cell.data() + cell.size();
  auto [ptr, ec] = std::from_chars(cell.data(), end, value);
  if (cell.empty() || ec != std::errc() || ptr != end)
    Fail(line, "cell " + std::to_string(index) + " '" + std::string(cell) + "' is not an integer");
  return value;
}

bool StatTableParser::Flag(Cells cells, size_t index, size_t line) const {
  // Any value from 0 to 255 is accepted but only 1 means true, so 2 reads as false, while 256 or
  // -1 stops the load.
  int32_t value = Int(cells, index, line);
  if (value < 0 || value > 255)
    Fail(line, "cell " + std::to_string(index) + " flag " + std::to_string(value) +
                   " is not a byte");
  return value == 1;
}

// ---- Data/stat ----

void Stat::LoadCvs(std::string_view text, std::string_view source) {
  LoadAtomically(_stats, [&] {
    // The first line that starts with "uid" opens the rows, so notes may stand above it.
    StatTableParser parser(source, "uid");
    parser.ForEachRow(text, [&](StatTableParser::Cells cells, size_t line) {
      ParseValues(cells, line, parser);
    });
  });
}

void Stat::ParseValues(StatTableParser::Cells c, size_t line, const StatTableParser& p) {
  // LoadCvs has already made the map; this serves a caller that parses a single row directly.
  if (!_stats) _stats.emplace();
  p.RequireCells(c, CELLS, line);
  zorvo::Stat s;
  // Columns are found by position alone, not by header names. A column added in the middle of the
  // file shifts every index after it, so the two must change together.
  s.uid = p.Enum<zorvo::UID>(c, 0, line, "UID");
  s.unitType = p.Enum<zorvo::UNIT_TYPE>(c, 1, line, "UNIT_TYPE");
  s.nation = p.Enum<zorvo::NATION>(c, 2, line, "NATION");
  s.hp = p.Int(c, 3, line);
  s.frontArmor = p.Int(c, 4, line);
  s.flankArmor = p.Int(c, 5, line);
  s.rearArmor = p.Int(c, 6, line);
  s.speed = p.Int(c, 7, line);
  s.rotateSpeed = p.Int(c, 8, line);
  s.turretType = p.Int(c, 9, line);
  s.attackType = p.Enum<zorvo::ATTACK_TYPE>(c, 10, line, "ATTACK_TYPE");
  s.fireAngle = p.Int(c, 11, line);
  s.minRange = p.Int(c, 12, line);
  s.range = p.Int(c, 13, line);
  s.cooldown = p.Int(c, 14, line);
  s.damage = p.Int(c, 15, line);
  s.penetrate = p.Int(c, 16, line);
  s.radius = p.Int(c, 17, line);
  s.projectile = p.Enum<zorvo::PROJECTILE_TYPE>(c, 18, line, "PROJECTILE_TYPE");
  s.price = p.Int(c, 19, line);
  s.unitCount = p.Int(c, 20, line);
  s.tier = p.Int(c, 21, line);
  s.reverse = p.Flag(c, 22, line);
  s.isPhysics = p.Flag(c, 23, line);
  s.isObstacle = p.Flag(c, 24, line);
  s.overrideLayerMask = p.Int(c, 25, line);
  // emplace does not overwrite, so a repeated id is caught here; within LoadCvs the throw then
  // discards the whole new table, not just this row.
  if (!_stats->emplace(s.uid, s).second)
    p.Fail(line, "duplicate uid " + std::string(zorvo::Name(s.uid)));
}

const zorvo::Stat* Stat::Get(zorvo::UID uid) const { return Find(_stats, uid); }

std::unique_ptr<ioengine::Stat> Stat::Get(zorvo::UID uid, uint8_t level,
                                          std::span<const int32_t> userData) const {
  const zorvo::Stat* row = Get(uid);
  if (row == nullptr) return nullptr;
  // The new stat refers to the row and does not copy it, so the table must not be reloaded while
  // such stats are in use.
  return std::make_unique<StatImpl>(*row, level, userData);
}

const std::map<zorvo::UID, zorvo::Stat>& Stat::Rows() const { return RowsOr(_stats); }

// ---- Data/skill_stat ----

void SkillStat::LoadCvs(std::string_view text, std::string_view source) {
  LoadAtomically(_stats, [&] {
    StatTableParser parser(source, "sid");
    parser.ForEachRow(text, [&](StatTableParser::Cells cells, size_t line) {
      ParseValues(cells, line, parser);
    });
  });
}

void SkillStat::ParseValues(StatTableParser::Cells c, size_t line, const StatTableParser& p) {
  if (!_stats) _stats.emplace();
  p.RequireCells(c, CELLS, line);
  zorvo::SkillStat s;
  s.sid = p.Enum<zorvo::SID>(c, 0, line, "SID");
  s.skillType = p.Enum<zorvo::SKILL_TYPE>(c, 1, line, "SKILL_TYPE");
  s.fireAngle = p.Int(c, 2, line);
  s.minRange = p.Int(c, 3, line);
  s.range = p.Int(c, 4, line);
  s.cooldown = p.Int(c, 5, line);
  s.damage = p.Int(c, 6, line);
  s.penetrate = p.Int(c, 7, line);
  s.radius = p.Int(c, 8, line);
  s.duration = p.Int(c, 9, line);
  // As with units, a repeated skill id fails the whole load instead of letting one of the two rows
  // win.
  if (!_stats->emplace(s.sid, s).second)
    p.Fail(line, "duplicate sid " + std::string(zorvo::Name(s.sid)));
}

const zorvo::SkillStat* SkillStat::Get(zorvo::SID sid) const { return Find(_stats, sid); }

const std::map<zorvo::SID, zorvo::SkillStat>& SkillStat::Rows() const { return RowsOr(_stats); }

// ---- Data/tank_skill ----

void TankSkill::LoadCvs(std::string_view text, std::string_view source) {
  LoadAtomically(_tankSkills, [&] {
    StatTableParser parser(source, "uid");
    parser.ForEachRow(text, [&](StatTableParser::Cells cells, size_t line) {
      ParseValues(cells, line, parser);
    });
  });
}

void TankSkill::ParseValues(StatTableParser::Cells c, size_t line, const StatTableParser& p) {
  if (!_tankSkills) _tankSkills.emplace();
  // Only the unit id is required, because the number of skills varies from row to row.
  p.RequireCells(c, 1, line);
  zorvo::TankSkill t;
  t.uid = p.Enum<zorvo::UID>(c, 0, line, "UID");
  // Every further cell is read as a skill, in file order: a unit id followed by two skill names
  // gives two entries in sids.
  for (size_t i = 1; i < c.size(); ++i) t.sids.push_back(p.Enum<zorvo::SID>(c, i, line, "SID"));
  if (!_tankSkills->emplace(t.uid, t).second)
    p.Fail(line, "duplicate uid " + std::string(zorvo::Name(t.uid)));
}

const zorvo::TankSkill* TankSkill::Get(zorvo::UID uid) const { return Find(_tankSkills, uid); }

const std::map<zorvo::UID, zorvo::TankSkill>& TankSkill::Rows() const {
  // Before a load this is the shared empty map, so callers can loop over it without a check.
  return RowsOr(_tankSkills);
}
