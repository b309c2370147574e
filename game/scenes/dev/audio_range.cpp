/*
 * Builds the audio test strip and steps a tone along it. Build sets up light, camera, posts,
 * listener and an emitter whose AudioRangeDriver does the rest: Update watches the clock and calls
 * Advance, which moves the emitter to the next distance and plays the tone there, and OnGUI reads
 * the step and the result that Advance stored. The audio service decides whether the sound plays,
 * while the percentage in the panel is calculated here from the distance.
 */
#include "game/scenes/dev/audio_range.h"

#include <imgui.h>

#include <string>

#include "engine/assets/resources.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "game/audio/game_audio_service.h"
#include "game/scenes/dev/quit_on_escape.h"
#include "game/scenes/scene_kit.h"

namespace brasswold::scenes::dev {

namespace {

using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
namespace math = engine::math;
namespace render = engine::render;

// Shared by listener and emitter, so the distance between them lies purely along z.
constexpr float kEarHeight = 1.2f;
constexpr float kMinDistance = 3.0f;

// What a listener hears of the tone at a distance, before the loudness budget.
float HeardShare(float distance) {
  // Beyond the audible radius the service culls the sound, so the share drops to 0 instead of
  // following the curve.
  if (distance > audio::GameAudioService::kAudibleRadius) return 0.0f;
  // The larger of the two distances keeps the share at 1 or below; at 12 m it is 3 / 12 = 0.25,
  // shown as 25%.
  return kMinDistance / std::max(distance, kMinDistance);
}

void BuildStrip(GameObject* root) {
  auto ground = render::CreateLitMaterial(Vector4(0.3f, 0.34f, 0.3f, 1), "Range Ground");
  auto post = render::CreateLitMaterial(Vector4(0.85f, 0.62f, 0.25f, 1), "Range Post");
  auto cull = render::CreateLitMaterial(Vector4(0.75f, 0.22f, 0.2f, 1), "Range Cull");
  auto ears = render::CreateLitMaterial(Vector4(0.2f, 0.6f, 0.65f, 1), "Range Ears");
  kit::Block("Range Floor", root, {0, -0.25f, 24}, {6, 0.5f, 56}, ground);
  // Posts stand 1.6 m to the side, clear of the tone's path; those beyond the audible radius get
  // the red material.
  for (float d : kAudioRangeDistances) {
    const bool beyond = d > audio::GameAudioService::kAudibleRadius;
    kit::Visual(render::PrimitiveType::Box, "Post " + std::to_string(int(d)) + " m", root,
                {1.6f, 0.9f, d}, {0.25f, 1.8f, 0.25f}, beyond ? cull : post);
  }
  GameObject* listener = kit::Visual(render::PrimitiveType::Sphere, "Listener", root,
                                     {0, kEarHeight, 0}, Vector3(0.5f), ears);
  listener->AddComponent<engine::audio::AudioListener>();
}

void Build(engine::core::Scene&) {
  GameObject* root = GameObject::Create("Audio Range");
  GameObject* sun = GameObject::Create("Sun", root);
  sun->transform().SetRotation(math::Euler(50, -30, 0));
  sun->AddComponent<render::Light>()->SetIntensity(1.0f);
  render::RenderSettings::SetAmbientLight(Vector4(0.35f, 0.37f, 0.42f, 1));

  GameObject* cameraObject = GameObject::Create("Main Camera", root);
  // From behind and beside the listener, the whole strip in view.
  const Vector3 eye(-7, 8, -9);
  cameraObject->transform().SetPosition(eye);
  cameraObject->transform().SetRotation(math::LookRotation(Vector3(0, 0, 16) - eye));
  auto* camera = cameraObject->AddComponent<render::Camera>();
  camera->SetMain(true);
  camera->SetFieldOfView(55);
  camera->SetFarClipPlane(200);
  camera->SetBackgroundColor(Vector4(0.12f, 0.14f, 0.2f, 1));

  BuildStrip(root);
  auto tone = render::CreateLitMaterial(Vector4(0.95f, 0.9f, 0.5f, 1), "Range Tone");
  GameObject* emitter = kit::Visual(render::PrimitiveType::Sphere, "Range Emitter", root,
                                    {0, kEarHeight, kAudioRangeDistances[0]}, Vector3(0.6f), tone);
  auto* driver = emitter->AddComponent<AudioRangeDriver>();
  driver->tone = engine::assets::Resources::Load<common::AudioClip>(kAudioRangeTone);
}

}  // namespace

void AudioRangeDriver::Advance() {
  // The first call goes from -1 to 0; after index 5 the remainder brings it back to 0.
  step_ = (step_ + 1) % static_cast<int>(kAudioRangeDistances.size());
  const float distance = kAudioRangeDistances[static_cast<size_t>(step_)];
  transform().SetLocalPosition({0, kEarHeight, distance});
  // The emitter has to be moved first, since its position is where the sound is played.
  lastPlayed_ = audio::GameAudioService::PlayWorld(tone, transform().position(), false, 1.0f);
}

void AudioRangeDriver::Update() {
  const double now = engine::core::Time::unscaledTime();
  // nextAt_ starts at 0, so the first tone comes with the first Update. The next time counts from
  // now, so a long frame delays the tones instead of bunching them.
  if (now < nextAt_) return;
  nextAt_ = now + interval;
  Advance();
}

void AudioRangeDriver::OnGUI() {
  // Nothing to draw without a GUI context, and before the first play step_ is -1 and no valid
  // index.
  if (!ImGui::GetCurrentContext() || step_ < 0) return;
  const float distance = kAudioRangeDistances[static_cast<size_t>(step_)];
  ImGui::SetNextWindowPos(ImVec2(12, 16));
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGui::Begin("Audio range", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings);
  // The distances are written out here, so a change to kAudioRangeDistances needs this text
  // changed too.
  ImGui::Text("Audio range: one tone at 3, 6, 12, 24, 36 and 48 m from the listener");
  if (lastPlayed_) {
    ImGui::Text("%2.0f m: heard at %3.0f%% of its level at 3 m", distance,
                100.0f * HeardShare(distance));
  } else {
    ImGui::Text("%2.0f m: not played (beyond 36 m a sound that is not the player's is culled)",
                distance);
  }
  ImGui::End();
}

void RegisterAudioRange() {
  ::brasswold::scenes::dev::RegisterDevScene(kAudioRangeScene, &Build);
}

}  // namespace brasswold::scenes::dev
