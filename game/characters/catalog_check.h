#pragma once
// The start check of the hero catalog as a whole, beside the per-file checks of the asset
// loader: what no single file shows, yet without which a match is played with the wrong heroes
// or none.

namespace brasswold::characters {

// Throws engine::assets::AssetError, naming the file and the field, when the catalog is missing
// or lists no hero; when a listed hero has no id or no loadout, shares its id (ignoring case)
// with another, or is listed twice; when a hero's loadout has no body or weapon or another id
// than its hero; or when no hero has the default id. Missing entries are allowed: every reader
// skips them.
void CheckCatalog();

}  // namespace brasswold::characters
