#pragma once
// A plain-text table of the heroes (the command line's --list-heroes).

#include <string>

namespace brasswold::characters {

class CharacterCatalog;

// One line per hero in catalog order: name, id, rarity, role, health, attack and ultimate,
// under a header line, columns padded with spaces.
std::string HeroTable(const CharacterCatalog& catalog);
// The table of the loaded catalog; a one-line notice when there is none.
std::string HeroTable();

}  // namespace brasswold::characters
