#pragma once
// The map tool's generation commands: one candidate with its summary and picture, and a batch of
// candidates generated, validated and scored over the processor's cores.

#include <ostream>
#include <string>
#include <vector>

namespace brasswold::maps_tool {

struct GenerateRequest {
  std::string mode;    // "annihilation", "reactor-rush", "solo-ffa", "battle-royale"
  std::string size;    // "small", "medium", "large"
  std::string seed;    // a 32-bit integer
  std::string output;  // the map file; "<map id>.json" when empty
};

struct BatchRequest {
  std::string mode;
  std::string size;
  std::string seeds;  // "A..B"
  int threads = 0;    // 0: one per core
};

int Generate(const GenerateRequest& request, std::ostream& out, std::ostream& err);
int Batch(const BatchRequest& request, std::ostream& out, std::ostream& err);

}  // namespace brasswold::maps_tool
