#pragma once
// The object templates the map asset catalogue and the visual themes name: ground tiles, cover,
// signature structures, rocks, props, plants, clouds and the arena pieces of the shipped
// scenes, each built from primitives under "Brasswold/Maps/Assets/<object name>". The catalogue
// and theme data refer to them by these paths; cloud variants are told apart by their object
// names ("BW_Cloud_01" ...).

#include <string>
#include <string_view>

namespace brasswold::maps::authoring {

inline constexpr std::string_view kMapAssetTemplateRoot = "Brasswold/Maps/Assets/";
// The owned destructible cover of generated maps.
inline constexpr std::string_view kDestructibleCoverTemplate =
    "Brasswold/Maps/Assets/BW_Destructible_Crate";

// Registers every template (again: registering twice replaces the builders with equal ones).
void RegisterMapAssetTemplates();

// The path of a template by its object name.
std::string MapAssetTemplatePath(std::string_view objectName);

}  // namespace brasswold::maps::authoring
