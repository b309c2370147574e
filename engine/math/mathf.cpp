/*
 * Scalar wrapping, stepping and easing, built in layers: PingPong and DeltaAngle rest on Repeat,
 * and the other angle functions rest on DeltaAngle. No state is held here; the spring's velocity
 * belongs to the caller, who passes the same variable back on each step.
 */
#include "engine/math/mathf.h"

#include <algorithm>

namespace engine::math {

bool Approximately(float a, float b) {
  float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * FLT_EPSILON);
  return std::fabs(b - a) < tolerance;
}

float InverseLerp(float a, float b, float value) {
  // Avoids 0/0. A reversed range still works: a = 10, b = 0, value = 2.5 gives 0.75.
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) {
  // Floor makes negative input wrap upward: -30 over 360 gives 330. The clamp catches rounding
  // that lands just outside the range.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // For t = 5 and length 3, Repeat leaves 5 and the result is 3 - |5 - 3| = 1.
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float LerpAngle(float a, float b, float t) {
  // The result is not wrapped: 350 to 10 at t = 1 gives 370.
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  // Kept for the landing test, since the speed limit replaces target with a nearer point.
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Landing on the target: the velocity is set to zero outright. Deriving it from the (zero)
  // remaining distance over deltaTime would give NaN for a zero step taken at the target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    currentVelocity = 0.0f;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
  // Going from 350 to 10, the spring aims at 370 and so takes the short way.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine::math
