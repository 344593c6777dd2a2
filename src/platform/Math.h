#pragma once
// The host's small math kit: 2- and 3-vectors, rotations as quaternions,
// RGBA colours, a 4x4 matrix for world transforms, and the scalar helpers the
// game uses (clamping, interpolation, smoothing, rounding halves to even).
// Angles given to and returned by these types are in degrees unless a name
// says otherwise. Rotations follow the host's convention: Euler angles
// (x, y, z) rotate about z first, then x, then y.
#include <cmath>
#include <limits>

namespace platform {

struct Vector2 {
  float x = 0;
  float y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // Unit vector of the same direction; zero for (nearly) zero vectors.
  Vector2 Normalized() const;
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  // Length clamped to at most maxLength (direction kept).
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact component equality (use Approximately for tolerant checks).
  constexpr bool operator==(const Vector2&) const = default;
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }

  constexpr Vector2 XY() const { return {x, y}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const;
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Critically damped smoothing toward target (see Mathf::SmoothDamp); the
  // overshoot test uses the dot product with the direction to the target.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed = std::numeric_limits<float>::infinity(), float deltaTime = -1.0f);

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  // Rotation by the Euler angles in degrees: z first, then x, then y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  // Rotation of angleDeg degrees about axis (need not be unit length).
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  // Rotation whose forward (+z) points along `forward` and whose up is as
  // close to `up` as possible. Identity for a zero forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  static Quaternion Inverse(Quaternion q);
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  Quaternion Normalized() const;
  // Euler angles in degrees, each in [0, 360).
  Vector3 EulerAngles() const;

  constexpr Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Rotates a vector.
  Vector3 operator*(Vector3 v) const;
  constexpr bool operator==(const Quaternion&) const = default;
};

struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static Color Lerp(Color a, Color b, float t);
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color&) const = default;
};

// Affine and projective transforms; m[row][col], points are columns.
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }
  // Translation × rotation × scale.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  // Point through the affine part (no perspective divide).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Point with the perspective divide by w.
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  // Inverse of an affine matrix; false (and identity) when it is singular.
  bool InverseAffine(Matrix4x4& out) const;
  Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 57.29578f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// Smallest positive float, as the host's epsilon.
inline constexpr float Epsilon = 1.401298e-45f;

constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// a + (b − a) · t with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// current moved toward target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
// from + (to − from) · u with u = 3t² − 2t³ and t clamped to [0, 1].
float SmoothStep(float from, float to, float t);
// t − floor(t / length) · length, in [0, length]; 0 for a length <= 0.
float Repeat(float t, float length);
// length − |Repeat(t, 2 · length) − length|: a triangle wave between 0 and length.
float PingPong(float t, float length);
// Nearest whole number, halves to the even neighbour (0.5 → 0, 1.5 → 2, −1.5 → −2).
int RoundToInt(float v);
float Round(float v);
int FloorToInt(float v);
int CeilToInt(float v);
// True when a and b are equal up to a relative 1e-6 (or a tiny absolute amount near 0).
bool Approximately(float a, float b);
// Critically damped smoothing toward target with smoothing time at least
// 0.0001 s, optionally limited in speed; a step that would pass the target
// stops on it with the velocity zeroed. deltaTime < 0 means the frame time.
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed = Infinity, float deltaTime = -1.0f);
// Out-back easing: 1 + (s + 1)(t − 1)³ + s(t − 1)², s = 1.70158 (overshoots to ≈ 1.10).
float EaseOutBack(float t);
// from + (to − from) · EaseOutBack(t).
float EaseOutBack(float from, float to, float t);
}  // namespace Mathf

}  // namespace platform
