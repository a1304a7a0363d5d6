// Arbitrary bytes as the data bundle of the version check, as its Brotli stream, and as each
// static table file beside the shipped others: decoding and loading either succeed or throw
// InvalidDataError, and a failed load leaves the tables as they were.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/data_bundle.h"
#include "backend/static_data.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint8_t MODE_BUNDLE = 0;
constexpr uint8_t MODE_BROTLI = 1;
constexpr uint8_t MODE_FIRST_TABLE = 2;

const DataFiles& Shipped() {
  static const DataFiles files = [] {
    DataFiles f;
    for (auto name : StaticData::FileNames())
      f.Files[std::string(name)] = fuzz_support::ReadText(fuzz_support::SourceResources() / "Tables" / std::string(name));
    return f;
  }();
  return files;
}

// A loaded set of tables, to check that a failed load changes nothing.
StaticData& Loaded() {
  static StaticData data = [] {
    StaticData d;
    d.Init(Shipped());
    return d;
  }();
  return data;
}

size_t Rows(const StaticData& d) {
  return d.PromotionTable.size() + d.ProductTable.size() + d.SkillStatTable.size() + d.TankSkillTable.size() +
         d.UnitStatTable.size() + d.StageBalanceTable.size() + d.AchievementTable.size() + d.BalanceTable.size() +
         d.UserBalanceTable.size() + d.RandomBoxTable.size() + d.AdsTable.size() + d.HqTable.size() +
         d.FactoryTable.size() + d.GachaTable.size() + d.UnitTier.size() + d.StageUnit.size();
}

void LoadInto(StaticData& data, const DataFiles& files) {
  const size_t before = Rows(data);
  try {
    data.Init(files);
  } catch (const InvalidDataError&) {
    if (Rows(data) != before) fuzz_support::Broken();
  }
}

void Bundle(std::string_view text) {
  DataFiles files;
  try {
    files = DataBundle::Decode(text);
  } catch (const InvalidDataError&) {
    return;
  }
  StaticData data;
  LoadInto(data, files);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLog();
  Loaded();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const uint8_t mode = data[0];
  if (mode == MODE_BUNDLE) {
    Bundle(input);
  } else if (mode == MODE_BROTLI) {
    Bundle(DataBundle::Base64Encode(input));
  } else {
    const auto& names = StaticData::FileNames();
    DataFiles files = Shipped();
    files.Files[std::string(names[(mode - MODE_FIRST_TABLE) % names.size()])] = std::string(input);
    LoadInto(Loaded(), files);
  }
  return 0;
}
