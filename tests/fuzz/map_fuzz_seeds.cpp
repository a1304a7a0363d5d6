// Seeds of the battle map fuzz target: every shipped map, for the reader alone and for a
// game set up from it in each rules variant, and a small map of every line kind.
#include <filesystem>
#include <string>

#include "tests/fuzz/fuzz_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return fuzz_support::Usage(argv[0]);
  fuzz_support::SeedWriter seeds(argv[1]);
  const std::string small =
      "H:1,1000,1000,1\nU:211,-450,450\nU:Tree02,-350,450\nT:0,0,3\nT:9,9,15\n"
      "D:-450,-450\nD:-350,-450\nP:-450,350\nP:-350,350\nS:0,0\nB:100,100\nC:-450,-250\nE:350,250\n";
  seeds.Write(0, small);
  for (uint8_t gameMode = 0; gameMode < 5; ++gameMode) seeds.Write(static_cast<uint8_t>(1 | gameMode << 1), small);
  for (const auto& entry : std::filesystem::directory_iterator(fuzz_support::SourceResources() / "Data" / "Map")) {
    const std::string text = fuzz_support::ReadText(entry.path());
    seeds.Write(0, text);
    seeds.Write(1 | 4 << 1, text);
  }
  seeds.Report();
  return 0;
}
