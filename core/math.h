#pragma once
// Integer angle and distance arithmetic of the simulation. Angles are hundredths of a degree,
// counter-clockwise from +x; trigonometry is a lookup in tables built once at start-up.
#include <cstdint>
#include <span>

namespace t2 {

class Math {
 public:
  static constexpr int32_t DMULTI = 100;
  static constexpr int32_t D30 = 3000;
  static constexpr int32_t D45 = 4500;
  static constexpr int32_t D90 = 9000;
  static constexpr int32_t D135 = 13500;
  static constexpr int32_t D180 = 18000;
  static constexpr int32_t D225 = 22500;
  static constexpr int32_t D270 = 27000;
  static constexpr int32_t D315 = 31500;
  static constexpr int32_t D360 = 36000;
  static constexpr uint32_t MOD_ADLER = 65521;
  static constexpr int32_t TABLE_SIZE = 36000;

  static int32_t Abs(int32_t val);
  static int32_t Pow2(int32_t rhs);
  static int32_t Clamp(int32_t val, int32_t min, int32_t max);
  static int32_t Percent(int32_t val, int32_t percent);
  static int32_t Lerp(int32_t a, int32_t b, int32_t percent);
  static int32_t Lerp2(int32_t a, int32_t b, int32_t min, int32_t max, int32_t cur);
  // Floor of the square root; -1 for a negative x.
  static int32_t Sqrt(int32_t x);

  static int32_t WrapTo360(int32_t degree);
  // Signed shortest turn from curY to toY, -18000..18000.
  static int32_t AngleDiff(int32_t curY, int32_t toY);
  static int32_t AngleDiffAbs(int32_t curY, int32_t toY);

  static double Sin(int32_t degree100);
  static double Cos(int32_t degree100);
  static double Tan(int32_t degree100);
  // Direction of (x, y), 0..35999; the lower of the two bracketing table indices.
  static int32_t Atan(int32_t y, int32_t x);
  static int32_t Acos(double d);

  static int32_t BinarySearchAsc(int32_t min, int32_t max, double needle,
                                 std::span<const double> table);
  static int32_t BinarySearchDsc(int32_t min, int32_t max, double needle,
                                 std::span<const double> table);

  static double DegreeToRadian(double deg);
  static double RadianToDegree(double rad);
  static uint32_t Adler32(std::span<const int32_t> arr);

  // Read-only views of the tables (36000 entries each).
  static std::span<const double> SinTable();
  static std::span<const double> CosTable();
  static std::span<const double> TanTable();
};

}  // namespace t2
