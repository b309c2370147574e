#pragma once
// What the rule sets contribute before the first frame: the Battle Royale settings type, the
// Battle Royale power's share in the hero attacks, and the Battle Royale rule set of a scene
// that authored none.

namespace brasswold::match::modes {

void RegisterModes();

}  // namespace brasswold::match::modes
