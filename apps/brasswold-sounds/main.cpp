// Writes the game's synthesised sounds as 16-bit WAV files under the folder it is given; the
// build runs it whenever the recipes change.

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/brasswold-sounds/recipes.h"

namespace {

// Writes one track and returns false after reporting a problem. libsndfile converts the float
// samples to the 16-bit format set here.
bool Write(const std::string& file, const brasswold::sounds::Track& track) {
  SF_INFO info{};
  info.samplerate = brasswold::sounds::kSampleRate;
  info.channels = track.channels();
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!sf) {
    // A failed open leaves no handle, so the error text is asked for with a null one.
    std::fprintf(stderr, "brasswold-sounds: %s: %s\n", file.c_str(), sf_strerror(nullptr));
    return false;
  }
  // Counts frames, not samples: 100 stereo frames are 200 floats.
  const sf_count_t written = sf_writef_float(sf, track.samples().data(), track.frames());
  sf_close(sf);
  if (written != track.frames()) {
    std::fprintf(stderr, "brasswold-sounds: %s: short write\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Stops at the first failure with status 1; files already written stay. A wrong argument count
// gives 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brasswold-sounds OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const auto& recipe : brasswold::sounds::Recipes()) {
    const std::filesystem::path file = root / (recipe.path + ".wav");
    std::error_code ec;
    // Recipe paths may contain folders, and folders that already exist are no error.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      std::fprintf(stderr, "brasswold-sounds: %s: %s\n", file.parent_path().c_str(),
                   ec.message().c_str());
      return 1;
    }
    if (!Write(file.string(), recipe.make())) return 1;
  }
  return 0;
}
