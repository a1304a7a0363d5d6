#pragma once
// The three comma-separated stat tables ("Data/stat", "Data/skill_stat", "Data/tank_skill"),
// each a map from its key to its row. Rows start after the header line; a row that is short,
// holds a cell that does not parse, or repeats a key fails the whole load.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/stat_records.h"
#include "net/stat.h"

// A stat resource row that does not parse; the message names the source and the line.
class StatDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The parsing shared by the three tables: header search, line splitting and cell reading.
class StatTableParser {
 public:
  using Cells = std::span<const std::string_view>;

  StatTableParser(std::string_view source, std::string_view headerPrefix)
      : _source(source), _headerPrefix(headerPrefix) {}

  // Calls row(cells, lineNumber) for every row after the header line (lines count from 1).
  void ForEachRow(std::string_view text, const std::function<void(Cells, size_t)>& row) const;

  [[noreturn]] void Fail(size_t line, const std::string& what) const;
  void RequireCells(Cells cells, size_t count, size_t line) const;
  int32_t Int(Cells cells, size_t index, size_t line) const;
  // A byte: 1 is true, any other number false.
  bool Flag(Cells cells, size_t index, size_t line) const;
  template <class E>
  E Enum(Cells cells, size_t index, size_t line, std::string_view kind) const {
    if (auto value = zorvo::ParseEnum<E>(cells[index])) return *value;
    Fail(line, "unknown " + std::string(kind) + " '" + std::string(cells[index]) + "' in cell " +
                   std::to_string(index));
  }

 private:
  std::string _source;
  std::string _headerPrefix;
};

class Stat {
 public:
  static constexpr size_t CELLS = 26;

  // `source` names the text in error messages (the file it came from).
  void LoadCvs(std::string_view text, std::string_view source = "Data/stat");
  void ParseValues(StatTableParser::Cells cells, size_t line, const StatTableParser& parser);

  const zorvo::Stat* Get(zorvo::UID uid) const;
  // A new level-scaled stat over the row, or nothing for an unknown id.
  std::unique_ptr<ioengine::Stat> Get(zorvo::UID uid, uint8_t level,
                                      std::span<const int32_t> userData) const;
  bool Loaded() const { return _stats.has_value(); }
  const std::map<zorvo::UID, zorvo::Stat>& Rows() const;

 private:
  std::optional<std::map<zorvo::UID, zorvo::Stat>> _stats;
};

class SkillStat {
 public:
  static constexpr size_t CELLS = 10;

  void LoadCvs(std::string_view text, std::string_view source = "Data/skill_stat");
  void ParseValues(StatTableParser::Cells cells, size_t line, const StatTableParser& parser);

  const zorvo::SkillStat* Get(zorvo::SID sid) const;
  bool Loaded() const { return _stats.has_value(); }
  const std::map<zorvo::SID, zorvo::SkillStat>& Rows() const;

 private:
  std::optional<std::map<zorvo::SID, zorvo::SkillStat>> _stats;
};

class TankSkill {
 public:
  void LoadCvs(std::string_view text, std::string_view source = "Data/tank_skill");
  void ParseValues(StatTableParser::Cells cells, size_t line, const StatTableParser& parser);

  const zorvo::TankSkill* Get(zorvo::UID uid) const;
  bool Loaded() const { return _tankSkills.has_value(); }
  const std::map<zorvo::UID, zorvo::TankSkill>& Rows() const;

 private:
  std::optional<std::map<zorvo::UID, zorvo::TankSkill>> _tankSkills;
};

// Fills a table from its resource under the current resource root, unless it is loaded
// already; a missing resource or a bad row throws StatDataError naming the file.
void LoadFromResource(::Stat& table, std::string_view resource = "Data/stat");
void LoadFromResource(SkillStat& table, std::string_view resource = "Data/skill_stat");
void LoadFromResource(TankSkill& table, std::string_view resource = "Data/tank_skill");

// Every unit kind and skill that the tank-skill table names has a row in the other two.
void CrossCheck(const ::Stat& stats, const SkillStat& skills, const TankSkill& tanks);
