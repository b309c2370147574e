#pragma once
// GLSL sources of the built-in programs (internal to the render library). Their fragment stages
// sample _MainTex only when compiled with BW_TEXTURED defined: untextured materials (most of
// them) skip the texture fetch, which counts on software rasterisers.

#include <string>

#include "engine/render/material.h"

namespace engine::render::builtin_shaders {

ShaderSource LitSource();
ShaderSource UnlitSource();
// Lit, coloured from _Color1 (v = 0) to _Color2 (v = 1) along the texture's v axis.
ShaderSource GradientSource();
ShaderSource ParticlesSource();
// Camera-facing instanced quads (billboard batches and particle systems).
ShaderSource BillboardSource();
// The 2D overlay (screen or world space), with an optional clip rectangle.
ShaderSource OverlaySource();
// The source with `#define name` inserted after its #version line.
std::string WithDefine(const std::string& source, const char* name);

}  // namespace engine::render::builtin_shaders
