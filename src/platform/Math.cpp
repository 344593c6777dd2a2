/*
 * Vector, quaternion, colour, matrix and scalar maths for game code. Angles are degrees at the
 * interface and radians inside. Results depend on the arguments, except that the SmoothDamp pair
 * takes the frame time from Time when given a negative deltaTime; both also update the caller's
 * velocity, which must be kept between calls. Matrices act on column vectors with the translation
 * in the fourth column, a layout that TRS, the Multiply methods and InverseAffine share.
 * Degenerate input such as a zero axis or an empty range mostly gets a fixed fallback value
 * instead of a division by zero.
 */
#include "platform/Math.h"

#include <algorithm>
#include <climits>

#include "platform/Time.h"

namespace platform {
namespace {
// Vectors this short or shorter have no dependable direction, and Normalized gives a default
// vector for them.
constexpr float kNormalizeEpsilon = 1e-5f;

// A negative deltaTime stands for the current frame's; zero is a real value and is kept.
float FrameDelta(float deltaTime) { return deltaTime < 0 ? Time::DeltaTime() : deltaTime; }

// Converting a NaN or an out-of-range double to int is undefined in C++, so NaN becomes 0 and
// large values stop at the int limits before the cast.
int ToIntSaturated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. For -2.5 the floor is -3, which is odd,
// so the result is -2.
double RoundHalfEven(double v) {
  double f = std::floor(v);
  double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}
}  // namespace

// ---------------------------------------------------------------- Vector2

Vector2 Vector2::Normalized() const {
  float m = Magnitude();
  return m > kNormalizeEpsilon ? Vector2(x / m, y / m) : Vector2();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  Vector2 to = target - current;
  float dist = to.Magnitude();
  // Returning the target itself avoids overshoot and rounding drift. The zero test matters for a
  // negative maxDistanceDelta, where equal points would otherwise divide by 0.
  if (dist <= maxDistanceDelta || dist == 0) return target;
  return current + to / dist * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sq = v.SqrMagnitude();
  // Comparing squares saves the root for vectors already short enough. With (6, 8) and maxLength
  // 5, 100 > 25, so the result is (3, 4).
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

// ---------------------------------------------------------------- Vector3

Vector3 Vector3::Normalized() const {
  float m = Magnitude();
  return m > kNormalizeEpsilon ? Vector3(x / m, y / m, z / m) : Vector3();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

// A t outside 0 to 1 extrapolates: from 0 to 10, t = 1.5 gives 15.
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 to = target - current;
  float dist = to.Magnitude();
  if (dist <= maxDistanceDelta || dist == 0) return target;
  // From the origin towards (3, 4, 0) with a step of 2: the distance is 5, so the result is (1.2,
  // 1.6, 0).
  return current + to / dist * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sq = v.SqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

// Moves as a critically damped spring would, without oscillating. The velocity carries the motion
// from one call to the next, so each moving value needs its own.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
  deltaTime = FrameDelta(deltaTime);
  // The lower bound keeps omega finite when smoothTime is 0 or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  float sq = change.SqrMagnitude();
  // Limiting the distance limits the speed. The spring then aims at a nearer point on the same
  // line, so target is recomputed from the shortened change.
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  target = current - change;
  Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * e;
  Vector3 output = target + (change + temp) * e;
  // A positive dot product means the step went past the real target, saved before the limit moved
  // it. The value then lands on it and stops, or the leftover velocity would carry it on.
  if (Dot(originalTo - current, output - originalTo) > 0) {
    output = originalTo;
    velocity = Vector3();
  }
  return output;
}

// ---------------------------------------------------------------- Quaternion

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0) return Identity();
  float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Applied to a vector, the rightmost factor acts first: Z, then X, then Y. EulerAngles takes
// rotations apart in this same order, so the two must change together.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

namespace {
// Quaternion of the rotation matrix whose columns are the basis vectors.
Quaternion FromBasis(Vector3 bx, Vector3 by, Vector3 bz) {
  float m00 = bx.x, m10 = bx.y, m20 = bx.z;
  float m01 = by.x, m11 = by.y, m21 = by.z;
  float m02 = bz.x, m12 = bz.y, m22 = bz.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch solves first for a component that is large enough, then divides by it, so s stays
  // well away from 0. A half turn about X has m00 = 1 and m11 = m22 = -1: the trace is -1, the
  // second branch gets s = 4, and x is 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0) return Identity();
  // The order of the cross products fixes the handedness: up (0, 1, 0) and forward (0, 0, 1) give
  // right (1, 0, 0).
  Vector3 r = Vector3::Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // Up parallel to forward: any perpendicular will do.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Right(), f);
  }
  // The cross product has unit length only for a perpendicular unit up. Once r is unit length, u
  // needs no normalising, since f and r are perpendicular.
  r = r.Normalized();
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

// Dividing by the squared length makes this hold for quaternions that are not unit length; a zero
// one gives the identity.
Quaternion Quaternion::Inverse(Quaternion q) {
  float n = Dot(q, q);
  if (n == 0) return Identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence the absolute value. The cap keeps rounding from pushing
  // acos out of its domain.
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // Near 1 acos magnifies rounding noise, so rotations less than about 0.16 degrees apart count as
  // equal.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  // Negating b leaves its rotation unchanged but makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal inputs sin(theta) approaches 0 and the weights below lose precision. A
  // straight blend, normalised again, is close enough there.
  if (d > 0.9995f) {
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::Normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-12f) return Identity();
  return {x / n, y / n, z / n, w / n};
}

// Undoes Euler using the matrix entries of the rotation. The entry r12 is minus the sine of the X
// angle, and the clamp keeps rounding from making asin return NaN.
Vector3 Quaternion::EulerAngles() const {
  Quaternion q = Normalized();
  float r02 = 2 * (q.x * q.z + q.w * q.y);
  float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float r10 = 2 * (q.x * q.y + q.w * q.z);
  float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float r12 = 2 * (q.y * q.z - q.w * q.x);
  float r20 = 2 * (q.x * q.z - q.w * q.y);
  float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // With X at about 90 or -90 degrees, Y and Z turn about the same axis and cannot be told
    // apart, so Z is set to 0 and Y takes the whole turn: (90, 50, 20) comes back as (90, 30, 0).
    ey = std::atan2(-r20, r00);
    ez = 0;
  }
  auto wrap = [](float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which this brings back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

// Needs a unit quaternion; this method does not normalise. A quarter turn about Y takes (0, 0, 1)
// to (1, 0, 0).
Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(u × v) + 2 u × (u × v), u = (x, y, z)
  Vector3 u(x, y, z);
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

// ---------------------------------------------------------------- Color

Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---------------------------------------------------------------- Matrix4x4

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Quaternion q = rotation.Normalized();
  Vector3 cx = q * Vector3(1, 0, 0) * scale.x;
  Vector3 cy = q * Vector3(0, 1, 0) * scale.y;
  Vector3 cz = q * Vector3(0, 0, 1) * scale.z;
  Matrix4x4 r;
  r.m[0][0] = cx.x; r.m[1][0] = cx.y; r.m[2][0] = cx.z;
  r.m[0][1] = cy.x; r.m[1][1] = cy.y; r.m[2][1] = cy.z;
  r.m[0][2] = cz.x; r.m[1][2] = cz.y; r.m[2][2] = cz.z;
  r.m[0][3] = position.x; r.m[1][3] = position.y; r.m[2][3] = position.z;
  return r;
}

// The product applies o first and this matrix second.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      r.m[i][j] = s;
    }
  }
  return r;
}

// Ignores the bottom row, so it suits matrices without perspective, such as those from TRS.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector3 r = MultiplyPoint3x4(p);
  float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // A point with w = 0 has no finite projection; it is returned undivided.
  if (w == 0) return r;
  return r / w;
}

// For directions and offsets: the translation column is left out.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// Inverts the upper 3x3 by cofactors, then derives the translation; the bottom row is not looked
// at. The out matrix must not be this one, because it is reset before the translation is read.
bool Matrix4x4::InverseAffine(Matrix4x4& out) const {
  const float a = m[0][0], b = m[0][1], c = m[0][2];
  const float d = m[1][0], e = m[1][1], f = m[1][2];
  const float g = m[2][0], h = m[2][1], i = m[2][2];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  out = Matrix4x4();
  // On failure out holds a default matrix. The determinant grows with the cube of a uniform scale,
  // so a scale of 1e-7 gives 1e-21 and counts as singular.
  if (std::fabs(det) < 1e-20f) return false;
  float inv = 1.0f / det;
  out.m[0][0] = A * inv;
  out.m[0][1] = -(b * i - c * h) * inv;
  out.m[0][2] = (b * f - c * e) * inv;
  out.m[1][0] = B * inv;
  out.m[1][1] = (a * i - c * g) * inv;
  out.m[1][2] = -(a * f - c * d) * inv;
  out.m[2][0] = C * inv;
  out.m[2][1] = -(a * h - b * g) * inv;
  out.m[2][2] = (a * e - b * d) * inv;
  Vector3 t(m[0][3], m[1][3], m[2][3]);
  // Undoing p' = Mp + t gives p = M⁻¹p' - M⁻¹t, so the inverse 3x3 must already be in out here.
  Vector3 it = out.MultiplyVector(t);
  out.m[0][3] = -it.x;
  out.m[1][3] = -it.y;
  out.m[2][3] = -it.z;
  return true;
}

// ---------------------------------------------------------------- Mathf

namespace Mathf {

// Also works for a falling range: a = 20, b = 10, v = 15 gives 0.5.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// The curve is flat at both ends: t = 0.25 gives 0.15625 of the way.
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  float u = 3 * t * t - 2 * t * t * t;
  return from + (to - from) * u;
}

// Using floor wraps negative values upwards: t = -1 with length 3 gives 2, where fmod would give
// -1. The clamp absorbs rounding, and the negated test also turns away a NaN length.
float Repeat(float t, float length) {
  if (!(length > 0)) return 0.0f;
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  if (!(length > 0)) return 0.0f;
  float r = Repeat(t, length * 2);
  // Folds a sawtooth of twice the length: with length 3, t = 4 stays 4 after Repeat and gives 3 -
  // 1 = 2.
  return length - std::fabs(r - length);
}

int RoundToInt(float v) { return ToIntSaturated(RoundHalfEven(v)); }
float Round(float v) { return static_cast<float>(RoundHalfEven(v)); }
// Floors before the cast, which alone would cut towards zero: -1.5 gives -2, not -1.
int FloorToInt(float v) { return ToIntSaturated(std::floor(static_cast<double>(v))); }
int CeilToInt(float v) { return ToIntSaturated(std::ceil(static_cast<double>(v))); }

bool Approximately(float a, float b) {
  // The tolerance grows with the values, about 0.001 at 1000. Near zero the Epsilon term takes
  // over; without it the strict comparison would fail even for 0 and 0.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  deltaTime = FrameDelta(deltaTime);
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // With maxSpeed 20 and smoothTime 0.2 the limit is 4: going from 0 to 10, change is cut from -10
  // to -4 and the spring aims at 4.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // The product is positive when the output lies beyond the real target, seen from the start.
  if ((originalTo - current) * (output - originalTo) > 0) {
    output = originalTo;
    velocity = 0;
  }
  return output;
}

// Runs from 0 at t = 0 to 1 at t = 1, peaking at about 1.1 near t = 0.58. Results above 1 are
// expected, and t is not clamped.
float EaseOutBack(float t) {
  constexpr float s = 1.70158f;
  float u = t - 1;
  return 1 + (s + 1) * u * u * u + s * u * u;
}

float EaseOutBack(float from, float to, float t) { return from + (to - from) * EaseOutBack(t); }

}  // namespace Mathf
}  // namespace platform
