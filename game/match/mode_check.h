#pragma once
// The start check of the modes as a whole: every mode the game offers can be entered.

namespace brasswold::match {

// Throws engine::assets::AssetError, naming the file and the field, when a mode's definition
// (GameModeDefinition::ResourcePathFor) is missing or is of another kind, when the scene routes
// are missing, or when a mode has no route, a route without a scene or one to a scene this
// program does not have. Call it after every scene is registered.
void CheckModes();

}  // namespace brasswold::match
