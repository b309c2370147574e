#pragma once
// Meshes of the maps' own scenery, by path: the grass tiles that make bushes. Data assets refer
// to them by these paths (the bush settings list which meshes count as bushes), and scene
// builders take the very same mesh objects from here, so "is this tile gameplay grass" is a
// comparison of identity.
//
// The meshes are built in code on first use and kept for the life of the program.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace brasswold::maps {

namespace map_mesh_paths {
// Two clumps of blades that fill one 2 m map cell, drawn with different seeds so that a patch
// does not repeat one tile.
inline constexpr std::string_view kGrassTileA = "Brasswold/Maps/Meshes/GrassTileA";
inline constexpr std::string_view kGrassTileB = "Brasswold/Maps/Meshes/GrassTileB";
}  // namespace map_mesh_paths

class MapMeshes {
 public:
  // The mesh registered under the path, or none.
  static std::shared_ptr<engine::render::Mesh> Find(std::string_view path);
  // The path a mesh is registered under; empty for any other mesh.
  static std::string PathOf(const engine::render::Mesh* mesh);
  // Adds (or replaces) a mesh under a path; the built-in paths are taken.
  static void Register(std::string path, std::shared_ptr<engine::render::Mesh> mesh);

  // Grass tile variant i (0 or 1; others wrap).
  static std::shared_ptr<engine::render::Mesh> GrassTile(int variant);
};

}  // namespace brasswold::maps
