#pragma once
// The game's sounds as synthesiser recipes, each under the clip path the audio library names
// (the file is "<sound root>/<path>.wav"; the clip's name is the path's last segment).

#include <functional>
#include <string>
#include <vector>

#include "apps/brasswold-sounds/synth.h"

namespace brasswold::sounds {

struct Recipe {
  std::string path;
  std::function<Track()> make;
};

const std::vector<Recipe>& Recipes();

}  // namespace brasswold::sounds
