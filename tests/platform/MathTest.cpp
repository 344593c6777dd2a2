// The math helpers' rules and edge cases.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/Math.h"

using namespace platform;

namespace {
// Compares each axis on its own, so a failure names the component. The tolerance is absolute, not
// relative to the size of the values.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, RoundToIntHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  // Exact halves go to the even neighbour: 1.5 and 2.5 both give 2. 2.4999 and 2.5001 show that
  // anything off the half rounds to the nearest integer as usual.
  for (Case c : {Case{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {12.5f, 12},
                 {13.5f, 14}, {37.5f, 38}, {2.4999f, 2}, {2.5001f, 3}, {-2.6f, -3}, {0.0f, 0}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.out);
    // Rounding -0.5 may give -0.0, which compares equal to the expected 0.
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out));
  }
  // Out of range and NaN saturate instead of overflowing.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
  // Converting a float outside int's range is undefined in C++, so the limits must be applied
  // before the cast.
  EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
  // Floor goes down, not toward zero; a plain cast of -0.5 would give 0.
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(0.2f), 1);
}

TEST(Math, PingPongRepeatAndSmoothStep) {
  EXPECT_FLOAT_EQ(Mathf::PingPong(0, 2), 0);
  EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2), 1.5f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(2, 2), 2);
  // The wave rises to the length and falls back, with a period of twice the length. At 3 it is 1
  // past the peak, so 2 - 1 = 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(Mathf::PingPong(4, 2), 0);
  // Negative input continues the same wave: -1 wraps to 3 in the period of 4, which gives 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(-1, 2), 1);
  // The fire-ball rim: pingpong(2t, 2) + 1 is 1, 3, 1 at t = 0, 1, 2.
  EXPECT_FLOAT_EQ(Mathf::PingPong(2 * 1.0f, 2) + 1, 3);
  EXPECT_FLOAT_EQ(Mathf::PingPong(2 * 2.0f, 2) + 1, 1);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5, 0), 0);  // no length, no wave
  EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3), 1.5f);
  // Repeat wraps upward into the range: -0.5 + 3 = 2.5, where fmod would keep the minus sign.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 3), 2.5f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(1, 0), 0);

  // The third argument is limited to 0..1, so values outside it return the end points.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.1f, 40, -1), 0.1f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.1f, 40, 2), 40);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.25f), 0.15625f);  // 3t² − 2t³
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
}

TEST(Math, ClampLerpMoveTowardsApproximately) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(1, 0, 0.25f), 0.75f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
  // With both ends equal there is nothing to divide by, so the answer is 0.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.2f), 0);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 0.3f), 0.3f);
  // The last step is cut short to land on the target instead of reaching 1.2.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.9f, 1, 0.3f), 1);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(1, -1, 0.5f), 0.5f);
  // In float, 1 + 1e-7 rounds to the next value above 1, so the two differ by a single
  // representable step.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  // The distance is 5, so a step of 1 covers a fifth of (3, 4).
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1), {0.6f, 0.8f, 0});
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10), Vector3(3, 4, 0));
  EXPECT_EQ(Vector2::ClampMagnitude({6, 8}, 5), Vector2(3, 4));
  // A zero vector has no direction and stays zero instead of becoming NaN.
  EXPECT_EQ(Vector3(0, 0, 0).Normalized(), Vector3());
}

TEST(Math, SmoothDampFollowsTheSpringAndStopsOnTheTarget) {
  // One step by the formula: s = 0.2, dt = 1/60, from 0 toward 10.
  float v = 0;
  float x = Mathf::SmoothDamp(0, 10, v, 0.2f, Mathf::Infinity, 1.0f / 60);
  float omega = 2 / 0.2f, k = omega / 60;
  float e = 1 / (1 + k + 0.48f * k * k + 0.235f * k * k * k);
  float c = -10, u = (0 + omega * c) / 60;
  EXPECT_NEAR(x, 10 + (c + u) * e, 1e-5);
  EXPECT_NEAR(v, (0 - omega * u) * e, 1e-4);

  // Overshoot: a fast velocity toward a near target lands on it, velocity 0.
  Vector3 vel(100, 0, 0);
  // Without the stop, the formula would land near 1.41, well past 0.1. Velocity must be cleared
  // too, or the next frame would carry on beyond the target.
  Vector3 r = Vector3::SmoothDamp({0, 0, 0}, {0.1f, 0, 0}, vel, 0.2f, Mathf::Infinity, 1.0f / 60);
  EXPECT_EQ(r, Vector3(0.1f, 0, 0));
  EXPECT_EQ(vel, Vector3());
  float fv = 100;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(0, 0.1f, fv, 0.2f, Mathf::Infinity, 1.0f / 60), 0.1f);
  EXPECT_EQ(fv, 0);

  // A smoothing time of 0 acts as 0.0001 s: it arrives, no division by zero.
  Vector3 v0;
  r = Vector3::SmoothDamp({0, 0, 0}, {1, 2, 3}, v0, 0, Mathf::Infinity, 1.0f / 60);
  ExpectNear(r, {1, 2, 3}, 1e-3f);
  EXPECT_TRUE(std::isfinite(v0.x));

  // Converges over frames without passing the target.
  Vector3 pos(-0.3f, -4.9f, -7.4f), target(5, 3, -7.4f), sv;
  // 120 frames are 2 seconds, four times the smoothing time. The velocity in sv has to be passed
  // from frame to frame, as the spring's motion is kept there.
  for (int i = 0; i < 120; ++i) {
    pos = Vector3::SmoothDamp(pos, target, sv, 0.5f, Mathf::Infinity, 1.0f / 60);
    EXPECT_LE(pos.x, target.x);
  }
  EXPECT_LT(Vector3::Distance(pos, target), 0.05f);
}

TEST(Math, OutBackEasing) {
  EXPECT_NEAR(Mathf::EaseOutBack(0), 0, 1e-6);
  EXPECT_NEAR(Mathf::EaseOutBack(1), 1, 1e-6);
  float peak = 0;
  // The curve passes its end value before settling, so the peak is searched for in 1001 samples;
  // it overshoots by about 10 %.
  for (int i = 0; i <= 1000; ++i) peak = std::fmax(peak, Mathf::EaseOutBack(i / 1000.0f));
  EXPECT_NEAR(peak, 1.10f, 0.005f);
  // The curve is 1 + 2.70158(t-1)³ + 1.70158(t-1)². At t = 0.5 the powers are -0.125 and 0.25,
  // giving about 1.088.
  EXPECT_NEAR(Mathf::EaseOutBack(0.5f), 1 + 2.70158f * -0.125f + 1.70158f * 0.25f, 1e-6);
  EXPECT_NEAR(Mathf::EaseOutBack(2, 4, 1), 4, 1e-6);
}

TEST(Math, QuaternionEulerRotationAndLook) {
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
  ExpectNear(Quaternion::AngleAxis(90, {0, 1, 0}) * Vector3(0, 0, 1), {1, 0, 0});
  // z first, then x, then y.
  Quaternion q = Quaternion::Euler(90, 90, 0);
  // The order shows in the result: turning about x first sends forward to (0, -1, 0), which the y
  // turn leaves alone. The other way round it would end at (1, 0, 0).
  ExpectNear(q * Vector3(0, 0, 1), Quaternion::AngleAxis(90, {0, 1, 0}) * (Quaternion::AngleAxis(90, {1, 0, 0}) * Vector3(0, 0, 1)));
  for (Vector3 e : {Vector3(10, 20, 30), Vector3(0, 0, 270), Vector3(350, 5, 0), Vector3(45, 180, 90)}) {
    SCOPED_TRACE(e.x + e.y + e.z);
    Quaternion a = Quaternion::Euler(e);
    Quaternion b = Quaternion::Euler(a.EulerAngles());
    // Several angle triples can describe one rotation, so the round trip compares the rotations,
    // not the angles.
    EXPECT_LT(Quaternion::Angle(a, b), 0.01f);
  }
  // Angles are read back as positive values, so -90 returns as 270.
  ExpectNear(Quaternion::Euler(0, 0, -90).EulerAngles(), {0, 0, 270}, 1e-3f);
  EXPECT_EQ(Quaternion::Identity() * Vector3(1, 2, 3), Vector3(1, 2, 3));
  Quaternion r = Quaternion::Euler(0, 0, 30);
  ExpectNear(Quaternion::Inverse(r) * (r * Vector3(1, 2, 3)), {1, 2, 3});
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), r), 30, 1e-3);

  Quaternion look = Quaternion::LookRotation({1, 0, 0}, {0, 1, 0});
  ExpectNear(look * Vector3(0, 0, 1), {1, 0, 0});
  ExpectNear(look * Vector3(0, 1, 0), {0, 1, 0});
  // A zero direction can't be normalized, so the result is no rotation.
  EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
  // Up is parallel to the direction here, so their cross product is zero and gives no sideways
  // axis; the result must still face the direction.
  ExpectNear(Quaternion::LookRotation({0, 1, 0}, {0, 1, 0}) * Vector3(0, 0, 1), {0, 1, 0});
}

TEST(Math, MatrixTrsAndInverse) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 0, 90), {2, 2, 2});
  // Scale comes first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), then (0, 2,
  // 0), then (1, 4, 3).
  ExpectNear(m.MultiplyPoint3x4({1, 0, 0}), {1, 4, 3});
  Matrix4x4 inv;
  ASSERT_TRUE(m.InverseAffine(inv));
  ExpectNear(inv.MultiplyPoint3x4({1, 4, 3}), {1, 0, 0});
  ExpectNear((m * inv).MultiplyPoint3x4({5, 6, 7}), {5, 6, 7});
  Matrix4x4 flat = Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {0, 1, 1});
  // A zero scale on x flattens space and can't be undone, so the inverse reports false.
  EXPECT_FALSE(flat.InverseAffine(inv));
  EXPECT_EQ(Color::Lerp(Color(0, 0, 0, 0), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
}
