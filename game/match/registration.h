#pragma once
// What the match contributes before the first frame: its data-asset types.

namespace brasswold::match {

void RegisterMatch();

}  // namespace brasswold::match
