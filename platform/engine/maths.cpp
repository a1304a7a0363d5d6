/*
 * Scalar, vector, quaternion and colour maths for the engine. Angles go in and out in degrees and
 * become radians only around the trigonometric calls. Interpolations clamp t to 0..1 except
 * Vec3::LerpUnclamped, and degenerate input such as a zero-length vector is mostly caught by small
 * thresholds that return a fixed fallback. Rotating a vector assumes a unit quaternion, so the
 * functions that build or blend rotations normalize their results where rounding or blending could
 * change the length.
 */
#include "platform/engine/maths.h"

#include <algorithm>

namespace t2::engine {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// floor makes negatives wrap upwards: Repeat(-30, 360) is 330. The clamp catches rounding just
// outside the range, so length itself can be returned; length must not be zero.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Signed shortest turn, above -180 and up to 180: from 350 to 10 gives 20, from 10 to 350 gives
// -20.
float DeltaAngle(float from, float to) {
  float d = Repeat(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// The result is not wrapped; halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// Lands exactly on the target instead of overshooting. A negative maxDelta moves away from it.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // Eases in and out with 3t²-2t³; t = 0.25 becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
// The tolerance grows with the larger value, about 0.001 near 1000, and never drops below 1e-6, so
// values close to zero can still match.
bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

Vec2 Vec2::Normalized() const {
  const float m = Magnitude();
  return m > 1e-5f ? *this / m : Vec2{};
}
Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
float Vec2::Angle(Vec2 from, Vec2 to) {
  const float d = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (d < 1e-15f) return 0;
  // Rounding can push the quotient slightly past 1, where acos returns NaN; hence the clamp. The
  // angle is unsigned, 0 to 180.
  return std::acos(Clamp(Dot(from, to) / d, -1, 1)) * kRad2Deg;
}
Vec2 Vec2::ClampMagnitude(Vec2 v, float maxLength) {
  return v.SqrMagnitude() > maxLength * maxLength ? v.Normalized() * maxLength : v;
}

Vec3 Vec3::Normalized() const {
  const float m = Magnitude();
  return m > 1e-5f ? *this / m : Vec3{};
}
Vec3 Vec3::Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec3 Vec3::LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Turns the direction at an even rate and blends the length separately. Halfway from (1,0,0) to
// (0,3,0) the direction is at 45 degrees and the length 2, giving about (1.41, 1.41, 0).
Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  const float la = a.Magnitude(), lb = b.Magnitude();
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  const Vec3 na = a / la, nb = b / lb;
  const float dot = Clamp(Dot(na, nb), -1, 1);
  const float theta = std::acos(dot) * t;
  // The part of nb perpendicular to na; together they span the plane of the turn. It vanishes when
  // the two are parallel, which needs the separate cases below.
  Vec3 rel = nb - na * dot;
  if (rel.SqrMagnitude() < 1e-12f) {
    if (dot > 0) return LerpUnclamped(a, b, t);  // same direction
    // Opposite directions: turn about any perpendicular axis.
    rel = std::fabs(na.x) < 0.9f ? Cross(na, Right()) : Cross(na, Up());
  }
  rel = rel.Normalized();
  const Vec3 dir = na * std::cos(theta) + rel * std::sin(theta);
  return dir * (la + (lb - la) * t);
}
Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float m = d.Magnitude();
  // The second test keeps the division away from zero when maxDelta is negative.
  if (m <= maxDelta || m < 1e-9f) return target;
  return current + d / m * maxDelta;
}
float Vec3::Angle(Vec3 from, Vec3 to) {
  const float d = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (d < 1e-15f) return 0;
  return std::acos(Clamp(Dot(from, to) / d, -1, 1)) * kRad2Deg;
}
Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
  return v.SqrMagnitude() > maxLength * maxLength ? v.Normalized() * maxLength : v;
}

// A quaternion stores the half angle: 90 degrees gives sine and cosine of 45, both about 0.707.
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  const Vec3 n = axis.Normalized();
  const float half = degrees * kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The rightmost factor acts first, so this turns about Z, then X, then Y. EulerAngles undoes
// exactly this order.
Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

namespace {

// The three vectors must be perpendicular unit vectors forming a rotation, not a mirror image.
Quat FromBasis(Vec3 right, Vec3 up, Vec3 fwd) {
  // Columns of the rotation matrix are right, up, forward.
  const float m00 = right.x, m01 = up.x, m02 = fwd.x;
  const float m10 = right.y, m11 = up.y, m12 = fwd.y;
  const float m20 = right.z, m21 = up.z, m22 = fwd.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Each branch solves first for a component that is large enough, so the division by s stays
  // stable. No rotation has trace 3, s = 4 and w = 1; a half turn about Y has trace -1 and takes
  // the m11 branch with y = 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

}  // namespace

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.Normalized();
  if (f.SqrMagnitude() < 1e-12f) return Identity();
  Vec3 r = Vec3::Cross(up, f).Normalized();
  // up runs along forward and gives no sideways direction, so another axis is used, chosen by f.y
  // so that it is not parallel too.
  if (r.SqrMagnitude() < 1e-12f) r = Vec3::Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Right(), f).Normalized();
  // Recomputed because the given up need not be perpendicular to forward.
  const Vec3 u = Vec3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = from.Normalized(), b = to.Normalized();
  const float d = Vec3::Dot(a, b);
  if (d > 0.999999f) return Identity();
  // Near a half turn both the cross product and 1 + d approach zero, so an axis perpendicular to a
  // is picked instead, from Up if a lies along Right.
  if (d < -0.999999f) {
    Vec3 axis = Vec3::Cross(Vec3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
    return AngleAxis(180, axis);
  }
  const Vec3 c = Vec3::Cross(a, b);
  // The cross product has length sin and w is 1 + cos, which is proportional to the half-angle
  // form, so normalizing suffices without trigonometry.
  return Quat{c.x, c.y, c.z, 1 + d}.Normalized();
}

// Dividing by the squared length makes this a true inverse for non-unit quaternions as well.
Quat Quat::Inverse(Quat q) {
  const float n = Dot(q, q);
  if (n < 1e-12f) return Identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one takes the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) is close to zero and the divisions below would lose
  // precision.
  if (d > 0.9995f) return Lerp(a, b, t);
  const float theta = std::acos(Clamp(d, -1, 1));
  const float sa = std::sin((1 - t) * theta) / std::sin(theta);
  const float sb = std::sin(t * theta) / std::sin(theta);
  return Quat{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}.Normalized();
}

// Cheaper than Slerp and follows the same path, but its turning speed varies slightly with t.
Quat Quat::Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .Normalized();
}

float Quat::Angle(Quat a, Quat b) {
  const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3. Slerp clamps a negative limit to 0, so this
  // never turns away.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// Applies o first and then this rotation; swapping the operands generally gives a different
// result.
Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expanded form of q v q⁻¹, valid for unit length only. A quarter turn about Y takes (0,0,1) to
// (1,0,0).
Vec3 Quat::operator*(Vec3 v) const {
  const Vec3 u{x, y, z};
  const Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const {
  const float n = std::sqrt(Dot(*this, *this));
  if (n < 1e-12f) return Identity();
  return {x / n, y / n, z / n, w / n};
}

Vec3 Quat::EulerAngles() const {
  const Quat q = Normalized();
  // Entries of the rotation matrix for the order used by Euler: m12 is -sin(x), and the other
  // pairs share a factor cos(x) that cancels in atan2.
  const float m02 = 2 * (q.x * q.z + q.w * q.y), m12 = 2 * (q.y * q.z - q.w * q.x);
  const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y), m10 = 2 * (q.x * q.y + q.w * q.z);
  const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float ex, ey, ez;
  if (std::fabs(m12) < 0.99999f) {
    ex = std::asin(-Clamp(m12, -1, 1));
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {  // looking straight up or down: fold the roll into the yaw
    // Here yaw and roll turn about the same axis and only their combination is known, so roll is
    // set to 0.
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z), m20 = 2 * (q.x * q.z - q.w * q.y);
    ex = m12 < 0 ? kPi / 2 : -kPi / 2;
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  // Maps to 0 up to but excluding 360, so a pitch of -30 reads 330; a tiny negative angle can
  // round to 360 and becomes 0.
  auto wrap = [](float rad) { return Repeat(rad * kRad2Deg, 360.0f) >= 360.0f ? 0.0f : Repeat(rad * kRad2Deg, 360.0f); };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Color Color::Lerp(Color a, Color b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace t2::engine
