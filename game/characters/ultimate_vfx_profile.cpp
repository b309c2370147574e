/*
 * Ties the names used in an authored effect profile to the struct's members, with a fallback for
 * each plain value; templates and clips are given none.
 */
#include "game/characters/ultimate_vfx_profile.h"

namespace brasswold::characters {

void UltimateVfxProfile::DescribeFields(engine::assets::FieldList<UltimateVfxProfile>& f) {
  using P = UltimateVfxProfile;
  f.Ref("activation", &P::activation);
  f.Ref("emission", &P::emission);
  f.Ref("projectile", &P::projectile);
  f.Ref("impact", &P::impact);
  f.Ref("active", &P::active);
  f.Ref("finish", &P::finish);
  f.Ref("trace", &P::trace);
  f.Enum("traceShape", &P::traceShape, UltimateTraceShape::Line);
  // The fallback is opaque white; the struct itself gives this member no initialiser.
  f.Color("color", &P::color, engine::assets::Color(1, 1, 1, 1));
  // None of these numbers has a floor, unlike the weapon's, and their fallbacks repeat the
  // struct's initialisers, so change both together.
  f.Float("traceWidth", &P::traceWidth, 0.12f);
  f.Float("traceLifetime", &P::traceLifetime, 0.16f);
  f.Float("traceHeight", &P::traceHeight, 0.0f);
  f.Float("activationScale", &P::activationScale, 1.0f);
  f.Float("emissionScale", &P::emissionScale, 1.0f);
  f.Float("impactScale", &P::impactScale, 1.0f);
  f.Float("projectileScale", &P::projectileScale, 1.0f);
  f.Float("activeScale", &P::activeScale, 1.0f);
  f.Bool("hideDefaultProjectile", &P::hideDefaultProjectile, false);
  f.Ref("emissionClip", &P::emissionClip);
  f.Ref("finishClip", &P::finishClip);
}

}  // namespace brasswold::characters
