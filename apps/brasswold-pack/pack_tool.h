#pragma once
// The content packer: builds the asset archive of an "android-assets" content artifact from
// PNG sprites and WAV or OGG clips, with the index that binds each of them over the built-in
// asset of the same type and name.
//
//   brasswold-pack OUT.zip [--sprite NAME=FILE.png]... [--clip NAME=FILE.wav]...
//
// Every input is decoded first, with the limits the game applies to downloads, so an archive
// the packer writes is one the game loads. On success it prints the archive's size and
// SHA-256, the two values its manifest entry needs. Exit status: 0 written, 2 a usage error or
// an input that cannot be read.

#include <ostream>
#include <string>
#include <vector>

namespace brasswold::pack_tool {

struct PackedAsset {
  std::string name;
  std::string file;
};

struct PackRequest {
  std::string output;
  std::vector<PackedAsset> sprites;
  std::vector<PackedAsset> clips;
};

// Throws std::runtime_error naming the input and the problem.
void PackContentArchive(const PackRequest& request);

int RunPackTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string UsageText();

}  // namespace brasswold::pack_tool
