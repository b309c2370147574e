#pragma once
// Visual templates of every loadout. The heroes' and tanks' real rigs are built with their
// visuals; until one is registered under its path, a placeholder stands in: an empty object
// named like the template with the sockets the combat code looks up, a "Turret" (the aim
// pivot, 0.9 m up) holding a "Muzzle" (where shots leave, 0.6 m ahead of it).

#include <string>
#include <string_view>
#include <vector>

namespace brasswold::tanks {

// The template paths the authored loadouts refer to.
const std::vector<std::string>& PlaceholderRigPaths();

// Registers a placeholder under every path above that has no template yet.
void RegisterPlaceholderRigs();

// Builds one placeholder rig under the given path (replacing what is registered there).
void RegisterPlaceholderRig(const std::string& path);

}  // namespace brasswold::tanks
