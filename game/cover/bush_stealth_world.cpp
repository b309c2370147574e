/*
 * Builds the bush volumes of a match from the grass in its scene, and keeps combatants and grass
 * drawn to suit. SetUp loads the settings and finds or adds the component; Initialize then indexes
 * the tiles and conceals the combatants. From then on LateUpdate refreshes the combatants and
 * after them the grass. The distance checks serve BushStealth, while the translucent material
 * copies are cached here, so a repeated request gets the same copy until OnDestroy empties the
 * caches.
 */
#include "game/cover/bush_stealth_world.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "game/cover/bush_stealth.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"

namespace brasswold::cover {

using engine::Vector4;
using engine::render::Material;

namespace {

// Shaders that take their colour from _Color1 and _Color2. MakeTranslucentCopy compares these
// names exactly, and a match sends the material down its own branch.
constexpr std::string_view kGradientShaders[] = {"Brasswold/Maps/CrystalRushGradient",
                                                 "Brasswold/Maps/HuntGradient"};

// Scales the alpha instead of replacing it, so a colour already at 0.5 faded by 0.7 ends at 0.35.
Vector4 WithAlpha(Vector4 colour, float alpha) {
  colour.a *= alpha;
  return colour;
}

// _BaseColor as the material draws it: its own value (or the legacy _Color), else the shader's
// default; opaque white when it has none.
Vector4 BaseColourOf(const Material& material) {
  const auto& props = material.properties();
  if (const Vector4* own = props.FindVector(engine::render::PropertyToID("_BaseColor"))) {
    return *own;
  }
  // Looked up before the shader is asked, since GetColor could answer with the shader's default
  // and hide a _Color that the material does set.
  if (const Vector4* legacy = props.FindVector(engine::render::PropertyToID("_Color"))) {
    return *legacy;
  }
  if (material.HasProperty("_BaseColor")) return material.GetColor("_BaseColor");
  return Vector4(1.0f);
}

// Blended over what is behind it, without writing depth, after every opaque draw.
void MakeBlended(Material& copy) {
  copy.SetFloat("_SrcBlend", 5.0f);
  copy.SetFloat("_DstBlend", 10.0f);
  copy.SetFloat("_ZWrite", 0.0f);
  copy.SetRenderQueue(engine::render::render_queue::kTransparent);
}

}  // namespace

// Copies the base only. The match, settings, volumes and material caches of the source are not
// taken over.
BushStealthWorld::BushStealthWorld(const BushStealthWorld& other)
    : engine::core::Component(other) {}

BushStealthWorld::~BushStealthWorld() = default;

match::MatchCombatant* BushStealthWorld::LocalObserver() const {
  const match::MatchController* match = match_.get();
  return match ? match->PlayerCombatant() : nullptr;
}

void BushStealthWorld::SetUp(match::MatchController& match) {
  if (match.Combatants().empty()) return;
  std::shared_ptr<BushStealthSettings> settings = BushStealthSettings::LoadShipped();
  // With no world added, no combatant is given a concealment by this call, and one without any
  // counts as visible.
  if (!settings) return;
  engine::core::GameObject* holder = match.gameObject();
  // A world already on the match's object is reused, so setting up again initialises it afresh
  // instead of adding a second one.
  auto* world = holder->GetComponent<BushStealthWorld>();
  if (!world) world = holder->AddComponent<BushStealthWorld>();
  world->Initialize(&match, std::move(settings));
}

void BushStealthWorld::Initialize(match::MatchController* owner,
                                  std::shared_ptr<const BushStealthSettings> settings) {
  match_ = owner;
  // Null settings become the defaults, which is why the code below can use settings_ without a
  // check.
  settings_ = settings ? std::move(settings) : std::make_shared<BushStealthSettings>();
  // Restores the tiles while the old presentation still knows them. The volume index is also made
  // anew, so a second Initialize does not count each tile twice.
  if (grassPresentation_) grassPresentation_->Restore();
  grassPresentation_ = std::make_unique<BushGrassPresentation>(this);
  volumes_ = std::make_unique<BushVolumeIndex>();

  const engine::Bounds tileVolume = settings_->GrassTileVolume();
  engine::core::GameObject* holder = owner ? owner->gameObject() : gameObject();
  if (engine::core::Scene* scene = holder ? holder->scene() : nullptr) {
    std::vector<engine::render::MeshFilter*> filters;
    for (engine::core::GameObject* root : scene->rootObjects()) {
      // The list is shared between roots; emptying it keeps tiles of an earlier root from being
      // added again.
      filters.clear();
      root->GetComponentsInChildren<engine::render::MeshFilter>(filters, true);
      for (engine::render::MeshFilter* filter : filters) {
        if (!settings_->IsGameplayGrass(filter->sharedMesh().get())) continue;
        engine::core::GameObject* tile = filter->gameObject();
        // The settings hold one box in tile space; passing it through each tile's own transform
        // gives that tile its own volume.
        volumes_->Add(BushVolumeIndex::TransformBounds(tileVolume, tile), tile);
        grassPresentation_->Add(tile->GetComponent<engine::render::Renderer>());
      }
    }
  }

  // Comes last, so that each concealment is handed a world whose settings, volumes and grass are
  // already complete.
  if (owner) {
    for (const auto& ref : owner->Combatants()) {
      if (match::MatchCombatant* combatant = ref.get()) BushStealth::Conceal(*combatant, this);
    }
  }
}

// Height is ignored and the edge counts as inside. Comparing squares avoids a root: with a radius
// of 4, offsets of 3 and 2 give 13, within 16, while 3 and 3 give 18 and fall outside.
bool BushStealthWorld::IsInRevealRange(engine::Vector3 observer, engine::Vector3 subject) const {
  const float radius = settings_ ? settings_->BushProximityRevealRadius() : 0.0f;
  const float dx = observer.x - subject.x;
  const float dz = observer.z - subject.z;
  return dx * dx + dz * dz <= radius * radius;
}

// One living enemy in range is enough, and the scan stops there. It uses the same range test as
// IsVisibleTo, so the owner's fade ends when an enemy comes close enough to see in.
bool BushStealthWorld::HasNearbyEnemy(const match::MatchCombatant* subject) const {
  const match::MatchController* match = match_.get();
  if (!match || !subject) return false;
  const engine::Vector3 at = subject->transform().position();
  for (const auto& ref : match->Combatants()) {
    const match::MatchCombatant* entry = ref.get();
    if (!entry || !entry->IsAlive() || !match->IsHostile(entry, subject)) continue;
    if (IsInRevealRange(entry->transform().position(), at)) return true;
  }
  return false;
}

void BushStealthWorld::RefreshPresentation() {
  const match::MatchController* match = match_.get();
  if (!match) return;
  for (const auto& ref : match->Combatants()) {
    const match::MatchCombatant* combatant = ref.get();
    if (!combatant) continue;
    if (BushStealth* concealment = BushStealth::Of(combatant)) concealment->RefreshPresentation();
  }
  if (grassPresentation_) grassPresentation_->Refresh();
}

void BushStealthWorld::LateUpdate() {
  // Headless runs skip the drawing only. Concealment is worked out when asked and the reveal
  // timers follow events, so neither depends on this call.
  if (!engine::core::Runtime::headless()) RefreshPresentation();
}

// Edits a clone, so other users of the base material keep their look. There are three routes:
// gradient shaders fade both their colours, other materials take the readability shader if there
// is one, and the rest keep their shader and are switched to transparent. Gradients are tested
// first because the readability route carries over a single base colour.
std::shared_ptr<Material> BushStealthWorld::MakeTranslucentCopy(
    const Material& base, float alpha, const char* label,
    const std::shared_ptr<engine::render::Shader>& readabilityShader) {
  std::shared_ptr<Material> copy = Material::Clone(base);
  copy->SetName(base.name() + " (" + label + ")");
  copy->SetDontSave(true);

  // A material without a shader gives an empty name, which matches no gradient shader and falls
  // through to the other two routes.
  const std::string shaderName = base.shader() ? base.shader()->name() : std::string();
  bool gradient = false;
  for (std::string_view name : kGradientShaders) gradient = gradient || shaderName == name;

  if (gradient) {
    copy->SetColor("_Color1", WithAlpha(base.GetColor("_Color1"), alpha));
    copy->SetColor("_Color2", WithAlpha(base.GetColor("_Color2"), alpha));
    // The gradient shaders are opaque here: without blending their faded colours would not
    // show.
    MakeBlended(*copy);
  } else if (readabilityShader) {
    copy->SetShader(readabilityShader);
    // The colour is read from the base, because the copy has already changed shader and its
    // defaults may differ.
    copy->SetColor("_BaseColor", WithAlpha(BaseColourOf(base), alpha));
    copy->SetRenderQueue(engine::render::render_queue::kTransparent);
  } else {
    // Alpha alone would not show on an opaque surface, so the blend factors, keywords, tag and
    // queue have to change with it.
    copy->SetFloat("_Surface", 1.0f);
    copy->SetFloat("_Blend", 0.0f);
    copy->SetFloat("_SrcBlend", 5.0f);
    copy->SetFloat("_DstBlend", 10.0f);
    copy->SetFloat("_SrcBlendAlpha", 1.0f);
    copy->SetFloat("_DstBlendAlpha", 10.0f);
    copy->SetFloat("_ZWrite", 0.0f);
    copy->SetFloat("_AlphaClip", 0.0f);
    copy->SetFloat("_BlendModePreserveSpecular", 0.0f);
    copy->SetColor("_BaseColor", WithAlpha(BaseColourOf(base), alpha));
    copy->EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
    copy->DisableKeyword("_ALPHATEST_ON");
    copy->DisableKeyword("_ALPHAPREMULTIPLY_ON");
    copy->DisableKeyword("_ALPHAMODULATE_ON");
    copy->SetOverrideTag("RenderType", "Transparent");
    copy->SetRenderQueue(engine::render::render_queue::kTransparent);
    // With these passes off the faded object casts no shadow and stays out of the depth passes,
    // where it would otherwise count as solid.
    copy->SetShaderPassEnabled("ShadowCaster", false);
    copy->SetShaderPassEnabled("DepthOnly", false);
    copy->SetShaderPassEnabled("DepthNormals", false);
  }
  return copy;
}

std::shared_ptr<Material> BushStealthWorld::GetFadedMaterial(
    const std::shared_ptr<Material>& base) {
  if (!base) return nullptr;
  // The lookup creates an empty slot on first use, and the reference lets the new copy be stored
  // in it. Without settings the alpha is 1, which leaves the colour's own alpha as it was.
  auto& slot = fadedMaterials_[base->id()];
  if (!slot) {
    const float alpha = settings_ ? settings_->LocalHiddenAlpha() : 1.0f;
    slot = MakeTranslucentCopy(*base, alpha, kOwnerFadeLabel,
                               settings_ ? settings_->ReadabilityShader() : nullptr);
  }
  return slot;
}

std::shared_ptr<Material> BushStealthWorld::GetGrassMaterial(const std::shared_ptr<Material>& base,
                                                             int step, float alpha) {
  if (!base) return nullptr;
  // The key is the material and the step, not the alpha, so callers must pair a step with one
  // alpha. If step 3 is first asked for with 0.4, a later request for step 3 with 0.6 returns the
  // 0.4 copy.
  auto& slot = grassMaterials_[{base->id(), step}];
  if (!slot) {
    slot = MakeTranslucentCopy(*base, alpha, kGrassLabel,
                               settings_ ? settings_->ReadabilityShader() : nullptr);
  }
  return slot;
}

// Puts the drawing back but leaves the reveal timers running, unlike BushStealth::ResetState.
void BushStealthWorld::RestoreCombatants() {
  const match::MatchController* match = match_.get();
  if (!match) return;
  for (const auto& ref : match->Combatants()) {
    const match::MatchCombatant* combatant = ref.get();
    if (!combatant) continue;
    if (BushStealth* concealment = BushStealth::Of(combatant)) concealment->RestorePresentation();
  }
}

void BushStealthWorld::OnDestroy() {
  // Grass and combatants are restored before the caches are emptied, so the translucent copies are
  // out of use when the world lets go of them.
  if (grassPresentation_) grassPresentation_->Restore();
  RestoreCombatants();
  fadedMaterials_.clear();
  grassMaterials_.clear();
}

}  // namespace brasswold::cover
