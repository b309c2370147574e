#pragma once
// GLSL sources of the built-in programs (internal to the render library).

#include "engine/render/material.h"

namespace engine::render::builtin_shaders {

ShaderSource LitSource();
ShaderSource UnlitSource();
ShaderSource ParticlesSource();
// Camera-facing instanced quads (billboard batches and particle systems).
ShaderSource BillboardSource();
// The 2D overlay (screen or world space), with an optional clip rectangle.
ShaderSource OverlaySource();

}  // namespace engine::render::builtin_shaders
