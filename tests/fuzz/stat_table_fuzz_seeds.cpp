// Seeds of the stat table fuzz target: the three shipped stat resources.
#include "tests/fuzz/fuzz_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return fuzz_support::Usage(argv[0]);
  fuzz_support::SeedWriter seeds(argv[1]);
  const auto root = fuzz_support::SourceResources() / "Data";
  seeds.Write(0, fuzz_support::ReadText(root / "stat.txt"));
  seeds.Write(1, fuzz_support::ReadText(root / "skill_stat.txt"));
  seeds.Write(2, fuzz_support::ReadText(root / "tank_skill.txt"));
  seeds.Report();
  return 0;
}
