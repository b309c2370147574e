#pragma once
// The engine demo ("--scene engine-demo"): a lit arena of primitives with an animated primitive
// hero running laps and leaving a trail, a particle fountain, a zone line loop, a field of
// billboard clouds, a glass sphere, a render-texture preview in the overlay and a debug GUI box.
// It exercises every part of engine/render, engine/anim and engine/input that the game uses.

namespace brasswold::scenes::dev {

inline constexpr const char* kEngineDemoScene = "Dev/EngineDemo";

// Registers the scene with the scene manager under kEngineDemoScene.
void RegisterEngineDemoScene();

}  // namespace brasswold::scenes::dev
