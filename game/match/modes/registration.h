#pragma once
// What the rule sets contribute before the first frame: the Battle Royale settings type and the
// Battle Royale power's share in the hero attacks.

namespace brasswold::match::modes {

void RegisterModes();

}  // namespace brasswold::match::modes
