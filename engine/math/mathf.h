#pragma once
// Scalar helpers shared by gameplay, camera and animation code. Everything is single precision;
// the thresholds below are chosen for 32-bit floats and the tuning numbers assume them.

#include <cfloat>
#include <cmath>
#include <limits>

namespace engine::math {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// True when a and b differ by less than a millionth of the larger magnitude, with an absolute
// floor of 8 float epsilons so that values near zero compare sensibly.
bool Approximately(float a, float b);

// Unlike std::clamp, a reversed range is not undefined: the lower bound is tested first.
inline float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
inline int Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
inline float Clamp01(float value) {
  return Clamp(value, 0.0f, 1.0f);
}

inline float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}
// Where value lies between a and b, clamped to 0..1; 0 when a equals b.
float InverseLerp(float a, float b, float value);

// +1 for zero and positive values, -1 for negative ones.
inline float Sign(float f) {
  return f >= 0.0f ? 1.0f : -1.0f;
}

// t wrapped into [0, length]; PingPong bounces t between 0 and length.
float Repeat(float t, float length);
float PingPong(float t, float length);

// Shortest signed difference from current to target in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Interpolates along the shortest way round; t is clamped to 0..1.
float LerpAngle(float a, float b, float t);

// Steps current toward target by at most maxDelta without passing it. A negative maxDelta
// moves away from the target.
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring toward target. omega = 2 / smoothTime; the exponential decay uses the
// polynomial approximation 1 / (1 + x + 0.48x^2 + 0.235x^3). The step never carries the value
// past a target it started short of (it lands on the target with zero velocity instead).
// smoothTime is held at 1e-4 or more; maxSpeed limits the distance the spring acts on.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime);
// SmoothDamp toward the nearest equivalent of target (degrees).
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime);

}  // namespace engine::math
