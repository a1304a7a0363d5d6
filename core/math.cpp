#include "core/math.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/wrap32.h"

namespace t2 {
namespace {

struct Tables {
  std::array<double, Math::TABLE_SIZE> sin;
  std::array<double, Math::TABLE_SIZE> cos;
  std::array<double, Math::TABLE_SIZE> tan;
};

// Rounds to seven decimal places. The trigonometric value is taken in extended precision
// so that only the exact value's own digits decide the rounding; the stored double is the
// one nearest to n / 10^7. A zero is always +0 so the tables have one bit pattern per value.
double RoundTo7(long double exact) {
  long double scaled = std::nearbyintl(exact * 10000000.0L);
  // Straight to double: the same nearest double as through int64 for every value that fits
  // one, and defined for the tangent's poles, which do not (their entries are set apart).
  double entry = static_cast<double>(scaled) / 10000000.0;
  return entry + 0.0;
}

Tables BuildTables() {
  Tables t{};
  constexpr long double kRadPerStep = std::numbers::pi_v<long double> / 18000.0L;
  for (int32_t i = 0; i < Math::TABLE_SIZE; ++i) {
    long double rad = static_cast<long double>(i) * kRadPerStep;
    t.sin[i] = RoundTo7(std::sin(rad));
    t.cos[i] = RoundTo7(std::cos(rad));
    t.tan[i] = RoundTo7(std::tan(rad));
  }
  // Exact values where the rule is a rational number, independent of the maths library.
  for (int32_t q = 0; q < 4; ++q) {
    int32_t i = q * Math::D90;
    t.sin[i] = (q == 1) ? 1.0 : (q == 3) ? -1.0 : 0.0;
    t.cos[i] = (q == 0) ? 1.0 : (q == 2) ? -1.0 : 0.0;
  }
  t.tan[0] = 0.0;
  t.tan[Math::D180] = 0.0;
  t.tan[Math::D90] = std::numeric_limits<double>::max();
  t.tan[Math::D270] = std::numeric_limits<double>::max();
  return t;
}

const Tables& TheTables() {
  static const Tables tables = BuildTables();
  return tables;
}

// The angle of (x, y) with both positive, in hundredths of a degree, to within about 0.001
// degree: an odd polynomial of the smaller ratio, reflected about 45 degrees.
double FirstQuadrantAngle(double y, double x) {
  bool steep = y > x;
  double r = steep ? x / y : y / x;
  double r2 = r * r;
  double atan = r * (0.99997726 + r2 * (-0.33262347 + r2 * (0.19354346 + r2 * (-0.11643287 +
                r2 * (0.05265332 + r2 * -0.01172120)))));
  double deg100 = atan * (18000.0 / std::numbers::pi);
  return steep ? 9000.0 - deg100 : deg100;
}

// Built before main so that no lookup ever pays for the first-use check's construction.
[[maybe_unused]] const Tables& kEagerTables = TheTables();

}  // namespace

std::span<const double> Math::SinTable() { return TheTables().sin; }
std::span<const double> Math::CosTable() { return TheTables().cos; }
std::span<const double> Math::TanTable() { return TheTables().tan; }

int32_t Math::Abs(int32_t val) { return val < 0 ? wrap32::Neg(val) : val; }

int32_t Math::Pow2(int32_t rhs) { return wrap32::Mul(rhs, rhs); }

int32_t Math::Clamp(int32_t val, int32_t min, int32_t max) {
  if (val < min) return min;
  if (val > max) return max;
  return val;
}

int32_t Math::Percent(int32_t val, int32_t percent) { return wrap32::Mul(val, percent) / 100; }

int32_t Math::Lerp(int32_t a, int32_t b, int32_t percent) {
  int32_t r = wrap32::Add(a, wrap32::Mul(wrap32::Sub(b, a), percent) / 100);
  if (r < a) return a;
  if (r > b) return b;
  return r;
}

int32_t Math::Lerp2(int32_t a, int32_t b, int32_t min, int32_t max, int32_t cur) {
  if (min == max) return a;
  int32_t high = max > min ? max : min;
  int32_t low = max > min ? min : max;
  int32_t p = wrap32::Sub(100, wrap32::Div(wrap32::Mul(wrap32::Sub(high, cur), 100),
                                            wrap32::Sub(high, low)));
  return Lerp(a, b, p);
}

int32_t Math::Sqrt(int32_t x) {
  if (x < 0) return -1;
  // The floor of the square root: the double root is within one of it for every int32.
  int64_t n = x;
  auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  while (r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  return static_cast<int32_t>(r);
}

int32_t Math::WrapTo360(int32_t degree) {
  int64_t d = degree;
  if (d < 0) d += ((-d + D360 - 1) / D360) * D360;
  if (d >= D360) d %= D360;
  return static_cast<int32_t>(d);
}

int32_t Math::AngleDiff(int32_t curY, int32_t toY) {
  int64_t a = static_cast<int64_t>(curY) - toY;
  if (a < 0) a = -a;
  if (a <= D180) return static_cast<int32_t>(toY < curY ? -a : a);
  int64_t r = D360 - a;
  return static_cast<int32_t>(toY > curY ? -r : r);
}

int32_t Math::AngleDiffAbs(int32_t curY, int32_t toY) {
  int32_t d = AngleDiff(curY, toY);
  return d < 0 ? -d : d;
}

double Math::Sin(int32_t degree100) { return TheTables().sin[WrapTo360(degree100)]; }
double Math::Cos(int32_t degree100) { return TheTables().cos[WrapTo360(degree100)]; }
double Math::Tan(int32_t degree100) { return TheTables().tan[WrapTo360(degree100)]; }

int32_t Math::Atan(int32_t y, int32_t x) {
  if (x == 0) {
    if (y == 0) return 0;
    return y > 0 ? D90 : D270;
  }
  if (y == 0) return x > 0 ? 0 : D180;
  int32_t low;
  int32_t high;
  if (x > 0 && y > 0) {
    low = 1;
    high = D90 - 1;
  } else if (x < 0 && y > 0) {
    low = D90 + 1;
    high = D180 - 1;
  } else if (x < 0) {
    low = D180 + 1;
    high = D270 - 1;
  } else {
    low = D270 + 1;
    high = D360 - 1;
  }
  double ratio = static_cast<double>(y) / static_cast<double>(x);
  // The bisection over the quadrant's ascending entries ends on the largest index i in
  // low..high-1 with tan[i] <= ratio (low when there is none), so a guess from the library's
  // arctangent, walked to that index, gives the same answer in a step or two.
  const std::array<double, TABLE_SIZE>& tan = TheTables().tan;
  double a = FirstQuadrantAngle(std::abs(static_cast<double>(y)), std::abs(static_cast<double>(x)));
  double guess = x > 0 ? (y > 0 ? a : D360 - a) : (y > 0 ? D180 - a : D180 + a);
  int32_t i = Clamp(static_cast<int32_t>(guess), low, high - 1);
  while (i > low && tan[i] > ratio) --i;
  while (i + 1 < high && tan[i + 1] <= ratio) ++i;
  return i;
}

int32_t Math::Acos(double d) { return BinarySearchDsc(0, D180 - 1, d, TheTables().cos); }

int32_t Math::BinarySearchAsc(int32_t min, int32_t max, double needle,
                              std::span<const double> table) {
  do {
    int32_t mid = (min + max) / 2;
    if (table[mid] == needle) return mid;
    if (needle < table[mid]) {
      max = mid;
    } else {
      min = mid;
    }
  } while (min + 1 < max);
  return min;
}

int32_t Math::BinarySearchDsc(int32_t min, int32_t max, double needle,
                              std::span<const double> table) {
  do {
    int32_t mid = (min + max) / 2;
    if (table[mid] == needle) return mid;
    if (table[mid] < needle) {
      max = mid;
    } else {
      min = mid;
    }
  } while (min + 1 < max);
  return min;
}

double Math::DegreeToRadian(double deg) { return deg * 3.141592653589793 / 180; }

double Math::RadianToDegree(double rad) { return rad * 57.29577951308232; }

uint32_t Math::Adler32(std::span<const int32_t> arr) {
  uint64_t a = 1;
  uint64_t b = 0;
  for (int32_t element : arr) {
    a = (a + static_cast<uint32_t>(element)) % MOD_ADLER;
    b = (b + a) % MOD_ADLER;
  }
  return static_cast<uint32_t>(b * 65536 + a);
}

}  // namespace t2
