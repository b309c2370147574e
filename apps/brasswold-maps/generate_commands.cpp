/*
 * Turns a mode, a size and one seed or a range of seeds into generated maps, and prints what
 * validation and scoring make of them. Both commands parse their seeds first; LoadInputs then
 * resolves the two names, loads the authored settings and the catalogue, and fits the settings to
 * the request. Generate makes one map, saves it and prints its summary and picture. Batch shares
 * the loaded inputs between threads, each calling Evaluate on its own copy of the settings, and
 * ranks the results once the threads have joined.
 */
#include "apps/brasswold-maps/generate_commands.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "apps/brasswold-maps/map_report_text.h"
#include "engine/assets/resources.h"
#include "game/maps/authoring/map_authoring_error.h"
#include "game/maps/authoring/map_candidate_batch_report.h"
#include "game/maps/authoring/map_candidate_scorer.h"
#include "game/maps/authoring/map_picture.h"
#include "game/maps/authoring/map_validator.h"
#include "game/maps/authoring/map_visual_pass.h"
#include "game/maps/authoring/procedural_map_generator.h"
#include "game/maps/map_file.h"

namespace brasswold::maps_tool {

namespace {

using maps::MapDefinition;
using maps::authoring::MapCandidateScorer;
using maps::authoring::MapCandidateSummary;
using maps::authoring::MapGenerationSettings;
using maps::authoring::MapValidationReport;
using maps::authoring::MapValidator;

constexpr const char* kSettingsPath = "Brasswold/Maps/MapGenerationSettings";
constexpr const char* kCatalogPath = "Brasswold/Maps/MapAssetCatalog";
// Exit statuses. A rejected seed, mode or size gives kUsage, and so do settings or a catalogue
// that fail to load; an authoring error or a failed save in Generate gives kFailed.
constexpr int kDone = 0;
constexpr int kUsage = 2;
constexpr int kFailed = 1;

// Matches the exact lower-case spelling; another name gives nullopt, which LoadInputs reports. A
// mode added here also needs adding to that message and to the usage text.
std::optional<common::GameModeKind> ModeNamed(const std::string& name) {
  static const std::pair<const char*, common::GameModeKind> kModes[] = {
      {"annihilation", common::GameModeKind::Annihilation},
      {"reactor-rush", common::GameModeKind::ReactorRush},
      {"solo-ffa", common::GameModeKind::SoloFFA},
      {"battle-royale", common::GameModeKind::BattleRoyale}};
  for (const auto& [n, mode] : kModes) {
    if (name == n) return mode;
  }
  return std::nullopt;
}

std::optional<maps::MapSize> SizeNamed(const std::string& name) {
  if (name == "small") return maps::MapSize::Small;
  if (name == "medium") return maps::MapSize::Medium;
  if (name == "large") return maps::MapSize::Large;
  return std::nullopt;
}

// Accepts the text only when from_chars consumes all of it: "-7" gives -7, while "12x" stops at
// the x and is refused. Empty text, a leading '+' or space, and values outside 32 bits such as
// 2147483648 give nullopt too.
std::optional<int32_t> IntNamed(std::string_view text) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// What every generation of one command shares: the authored settings (with the request's mode
// and size) and the catalogue.
struct Inputs {
  MapGenerationSettings settings;
  std::shared_ptr<maps::MapAssetCatalog> catalog;
};

// Fills inputs or writes one message to err and returns false. Both names are resolved before any
// asset is loaded, so a mistyped option is reported without touching the resources. After a
// failure inputs may be partly filled and must not be used.
bool LoadInputs(const std::string& mode, const std::string& size, Inputs& inputs,
                std::ostream& err) {
  const auto kind = ModeNamed(mode);
  const auto mapSize = SizeNamed(size);
  if (!kind) {
    err << "brasswold-maps: --mode must be annihilation, reactor-rush, solo-ffa or battle-royale\n";
    return false;
  }
  if (!mapSize) {
    err << "brasswold-maps: --size must be small, medium or large\n";
    return false;
  }
  try {
    const auto authored = engine::assets::Resources::Load<MapGenerationSettings>(kSettingsPath);
    inputs.catalog = engine::assets::Resources::Load<maps::MapAssetCatalog>(kCatalogPath);
    if (!authored || !inputs.catalog) {
      err << "brasswold-maps: the generation settings or the asset catalogue are missing from "
          << engine::assets::Resources::Root() << "\n";
      return false;
    }
    // Copies the loaded settings, so the request's mode and size are applied to this command's
    // copy and not to the loaded object.
    inputs.settings = *authored;
  } catch (const engine::assets::AssetError& e) {
    err << "brasswold-maps: " << e.what() << "\n";
    return false;
  }
  const MapGenerationSettings& s = inputs.settings;
  // s refers to the very object being configured: all but the size and mode are handed back at
  // their present values. The authored seed is kept here, and the callers replace it afterwards.
  inputs.settings.Configure(s.Seed(), *mapSize, *kind, s.Theme(), s.Strategy(), s.Symmetry(),
                            s.LaneCount(), s.CoverDensity(), s.DestructibleDensity(),
                            s.DecorationDensity(), s.DestructibleTemplate());
  // Runs after Configure, so that it sees the requested size and mode, and before Batch starts any
  // thread on these inputs.
  maps::authoring::MapVisualPass::PrepareTemplateBounds(inputs.catalog.get(), inputs.settings);
  return true;
}

// Needs a map that carries generation metadata, since the pointer is dereferenced unchecked;
// Generate passes one straight from the generator. The text is cut at 1023 characters if long
// names overfill the buffer.
std::string Summary(const MapDefinition& map, const MapValidationReport& report) {
  const auto& m = report.Metrics();
  const auto& meta = *map.GenerationMetadata();
  const maps::MapGridDimensions d = map.Dimensions();
  int ground = 0;
  // The comparison adds 1 for a ground placement and 0 for the rest. The other placement counts
  // come from the report's metrics.
  for (const auto& p : map.PlacedAssets()) ground += p.Kind() == maps::MapPlacementKind::Ground;
  char text[1024];
  std::snprintf(
      text, sizeof text,
      "%s (%s)\n"
      "  mode %s, %s %d x %d, seed %d, profile %s (%s), theme %s\n"
      "  placements: %d ground, %d structures, %d static cover, %d destructible, %d decorations; "
      "%zu edge clouds\n"
      "  markers %zu, regions %zu, connections %zu\n"
      "  layout signature %s\n",
      map.DisplayName().c_str(), map.MapId().c_str(), maps::EnumName(meta.TargetMode()).c_str(),
      maps::EnumName(map.Size()).c_str(), d.Width(), d.Height(), map.Seed(),
      meta.ProfileName().c_str(), maps::EnumName(meta.Archetype()).c_str(),
      maps::EnumName(map.Theme()).c_str(), ground, m.mainCoverCount, m.secondaryCoverCount,
      m.destructibleCoverCount, m.decorationCount, map.EdgeDecorations().size(),
      map.Markers().size(), map.Regions().size(), map.Connections().size(),
      map.ComputeLayoutSignature().c_str());
  return text;
}

// The codes of the errors, in run order, each once.
std::string FailingChecks(const MapValidationReport& report) {
  std::vector<std::string> codes;
  for (const auto& issue : report.Issues()) {
    if (issue.Severity() == maps::authoring::MapValidationSeverity::Error &&
        std::find(codes.begin(), codes.end(), issue.Code()) == codes.end()) {
      codes.push_back(issue.Code());
    }
  }
  std::string text;
  for (const auto& code : codes) text += (text.empty() ? "" : " ") + code;
  return text;
}

// One row of the batch table. The seed is kept apart from the summary because a candidate that
// produced no map has no summary to read it from.
struct Candidate {
  int32_t seed = 0;
  std::optional<MapCandidateSummary> summary;
  std::string failing;  // failing checks, or why no map came out
};

// Generates, validates and scores one seed. It runs on several threads at once, so it only reads
// inputs and keeps everything it changes in locals.
Candidate Evaluate(const Inputs& inputs, int32_t seed) {
  Candidate c;
  c.seed = seed;
  // A private copy: setting the seed on the shared settings would let one thread change the seed
  // another is generating from.
  MapGenerationSettings settings = inputs.settings;
  settings.SetSeed(seed);
  try {
    const MapDefinition map =
        maps::authoring::ProceduralMapGenerator::Generate(inputs.catalog, &settings);
    const MapValidationReport report = MapValidator::Validate(&map, nullptr);
    c.summary.emplace(&map, MapCandidateScorer::Score(&map, &report), &report,
                      map.ComputeLayoutSignature());
    c.failing = FailingChecks(report);
  } catch (const std::exception& e) {
    c.failing = std::string("no map: ") + e.what();
  }
  return c;
}

// The time in UTC to the second, with a closing Z. gmtime_r fills the local struct instead of the
// static one that gmtime shares.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

// Makes, saves and reports one map. The file is written before validation, so a map with errors is
// still saved and still returns kDone; the errors show in the printed status only.
int Generate(const GenerateRequest& request, std::ostream& out, std::ostream& err) {
  const auto seed = IntNamed(request.seed);
  if (!seed) {
    err << "brasswold-maps: --seed must be a 32-bit integer\n";
    return kUsage;
  }
  Inputs inputs;
  if (!LoadInputs(request.mode, request.size, inputs, err)) return kUsage;
  inputs.settings.SetSeed(*seed);
  MapDefinition map;
  try {
    map = maps::authoring::ProceduralMapGenerator::Generate(inputs.catalog, &inputs.settings);
  } catch (const maps::authoring::MapAuthoringError& e) {
    err << "brasswold-maps: " << e.what() << "\n";
    return kFailed;
  }
  // Without -o the file is named after the map's id and lands in the current directory.
  const std::string file = request.output.empty() ? map.MapId() + ".json" : request.output;
  try {
    maps::MapFile::Save(map, file);
  } catch (const maps::MapFileError& e) {
    err << "brasswold-maps: " << e.what() << "\n";
    return kFailed;
  }
  const MapValidationReport report = MapValidator::Validate(&map, nullptr);
  // Summary and StatusText both end in a newline, which is why the score starts a line of its own.
  out << Summary(map, report) << "  " << StatusText(report) << "  "
      << "score " << MapCandidateScorer::Score(&map, &report) << "\n"
      << "  wrote " << file << "\n"
      << maps::authoring::DrawMapPicture(map);
  return kDone;
}

// Evaluates every seed from A to B, both included, and prints one row for each. It returns kDone
// even when some candidates fail their checks or give no map.
int Batch(const BatchRequest& request, std::ostream& out, std::ostream& err) {
  // Splits at the first "..": "-5..-2" gives "-5" and "-2". In "1...3" the second part is ".3",
  // which IntNamed refuses.
  const size_t dots = request.seeds.find("..");
  const auto first = dots == std::string::npos
                         ? std::nullopt
                         : IntNamed(std::string_view(request.seeds).substr(0, dots));
  const auto last = dots == std::string::npos
                        ? std::nullopt
                        : IntNamed(std::string_view(request.seeds).substr(dots + 2));
  if (!first || !last || *last < *first) {
    err << "brasswold-maps: --seeds must be A..B with A <= B (32-bit integers)\n";
    return kUsage;
  }
  Inputs inputs;
  if (!LoadInputs(request.mode, request.size, inputs, err)) return kUsage;

  // Counted in 64 bits, because the full 32-bit range holds 4294967296 seeds, more than an int32_t
  // can count. For -2..1 the count is 1 + 2 + 1 = 4.
  const int64_t count = int64_t{*last} - *first + 1;
  // Sized up front so that the threads can write to their slots without the vector ever moving.
  std::vector<Candidate> candidates(static_cast<size_t>(count));
  std::atomic<int64_t> next{0};
  int64_t done = 0;  // guarded by progress
  std::mutex progress;
  // hardware_concurrency may return 0 when the number is unknown, and at least one thread has to
  // do the work.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Never more threads than seeds: 3 seeds on 8 cores use 3, the calling thread and two from the
  // pool.
  const auto threads = static_cast<unsigned>(
      std::min<int64_t>(count, request.threads > 0 ? request.threads : cores));
  const auto work = [&] {
    // The atomic increment hands each index to one thread, so the slots need no lock. Slot i holds
    // seed A + i whichever thread fills it, which keeps the result independent of scheduling.
    for (int64_t i = next++; i < count; i = next++) {
      candidates[static_cast<size_t>(i)] = Evaluate(inputs, static_cast<int32_t>(*first + i));
      // Covers the counter and the write to err, so progress lines don't mix and the count rises
      // by one each time.
      std::lock_guard lock(progress);
      err << "\rgenerated, validated and scored " << ++done << " of " << count << std::flush;
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // Joining makes every slot complete and visible to this thread; the sort below must not start
  // earlier.
  for (auto& t : pool) t.join();
  err << "\n";

  // Highest score first, with -1 standing in where no map came out. Being stable, the sort leaves
  // equal scores in seed order: seeds 1 to 4 scoring 70, none, 85 and 70 come out as 3, 1, 4, 2.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     const int sa = a.summary ? a.summary->Score() : -1;
                     const int sb = b.summary ? b.summary->Score() : -1;
                     return sa > sb;
                   });
  std::vector<MapCandidateSummary> summaries;
  for (const Candidate& c : candidates) {
    if (c.summary) summaries.push_back(*c.summary);
  }
  maps::authoring::MapCandidateBatchReport batch;
  batch.SetResults(summaries, UtcNow());

  char line[256];
  out << "batch of " << count << " " << request.mode << " " << request.size << " candidates, seeds "
      << *first << ".." << *last << ", " << batch.GeneratedUtc() << ", best first\n";
  // The heading and both row formats below use the same column widths and must change together.
  // The seed column takes 11 characters, enough for -2147483648.
  std::snprintf(line, sizeof line, "%5s %11s %5s  %-7s %6s %8s  %-24s %-32s %s\n", "rank", "seed",
                "score", "status", "errors", "warnings", "archetype", "signature",
                "failing checks");
  out << line;
  int rank = 0;
  for (const Candidate& c : candidates) {
    ++rank;
    // A candidate without a map keeps its rank and shows dashes, with the reason in the last
    // column.
    if (!c.summary) {
      std::snprintf(line, sizeof line, "%5d %11d %5s  %-7s %6s %8s  %-24s %-32s %s\n", rank, c.seed,
                    "-", "-", "-", "-", "-", "-", c.failing.c_str());
      out << line;
      continue;
    }
    const MapCandidateSummary& s = *c.summary;
    std::snprintf(line, sizeof line, "%5d %11d %5d  %-7s %6d %8d  %-24s %-32s %s\n", rank, s.Seed(),
                  s.Score(), maps::EnumName(s.Status()).c_str(), s.ErrorCount(), s.WarningCount(),
                  maps::EnumName(s.Archetype()).c_str(), s.Signature().c_str(), c.failing.c_str());
    out << line;
  }
  return kDone;
}

}  // namespace brasswold::maps_tool
