// The built-in combat effects as a player sees them in a window.

#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/vfx/effect_library.h"
#include "tests/game/vfx/fixture.h"

namespace brasswold::vfx::testing {
namespace {

class EffectLibraryTest : public VfxTest {};

TEST_F(EffectLibraryTest, ParticlesAreSoftSpotsAndLinesKeepTheirFullWidth) {
  // The fixture has switched headless off, which matters here: headless templates have no
  // materials, and the loop below needs one on each renderer.
  RegisterEffectLibrary();
  int particles = 0, lines = 0;
  for (std::string_view path :
       {effect_paths::kMuzzle, effect_paths::kImpact, effect_paths::kExplosion,
        effect_paths::kAbility, effect_paths::kTraceLine, effect_paths::kJetTrace,
        effect_paths::kGlow, effect_paths::kBurst, effect_paths::kProjectileGlow}) {
    SCOPED_TRACE(path);
    auto tmpl = engine::core::Templates::Find(path);
    ASSERT_TRUE(tmpl);
    GameObject* effect = engine::core::Instantiate(*tmpl);
    std::vector<engine::render::Renderer*> renderers;
    // Passing true includes inactive children, so parts of an effect that start switched off are
    // checked too.
    effect->GetComponentsInChildren(renderers, true);
    for (const engine::render::Renderer* r : renderers) {
      ASSERT_FALSE(r->sharedMaterials().empty());
      const auto& material = r->sharedMaterials().front();
      // The renderer's type alone decides the expectation: particle renderers need a texture, and
      // all others must have none.
      const bool particle = dynamic_cast<const engine::render::ParticleSystemRenderer*>(r);
      // A flat square is what an untextured particle draws.
      EXPECT_EQ(material->mainTexture() != nullptr, particle) << r->gameObject()->name();
      EXPECT_EQ(material->GetFloat("_ZWrite"), 0.0f) << "effects never hide one another";
      (particle ? particles : lines)++;
    }
  }
  // Without these two checks the loop would also pass if it had found no renderer of one kind.
  EXPECT_GT(particles, 0);
  EXPECT_GT(lines, 0);
}

}  // namespace
}  // namespace brasswold::vfx::testing
