// Seeds of the data bundle fuzz target: the shipped table files as one bundle, as its Brotli
// stream, and each file on its own.
#include <string>

#include "backend/data_bundle.h"
#include "backend/static_data.h"
#include "tests/fuzz/fuzz_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return fuzz_support::Usage(argv[0]);
  fuzz_support::SeedWriter seeds(argv[1]);
  DataFiles files;
  const auto& names = StaticData::FileNames();
  for (size_t i = 0; i < names.size(); ++i) {
    std::string text = fuzz_support::ReadText(fuzz_support::SourceResources() / "Tables" / std::string(names[i]));
    seeds.Write(static_cast<uint8_t>(2 + i), text);
    files.Files[std::string(names[i])] = text;
  }
  const std::string bundle = DataBundle::Encode(files);
  seeds.Write(0, bundle);
  seeds.Write(1, DataBundle::Base64Decode(bundle));
  DataFiles small;
  small.Files["unit_tier.txt"] = fuzz_support::ReadText(fuzz_support::SourceResources() / "Tables/unit_tier.txt");
  seeds.Write(0, DataBundle::Encode(small));
  seeds.Write(1, DataBundle::Base64Decode(DataBundle::Encode(small)));
  seeds.Report();
  return 0;
}
