/*
 * Dispatches the map tool's command line and implements the commands that work on existing maps:
 * validate, score, arenas and export. RunMapTool picks the command from the first argument, has
 * Parse split the rest into positional values and options, and turns any parse error into the
 * usage text with status 2. Requests for generate and batch are checked for their required options
 * here and then handed on. Results go to out and problems to err, so redirected output holds
 * results only.
 */
#include "apps/brasswold-maps/map_tool.h"

#include <algorithm>
#include <exception>

#include "apps/brasswold-maps/generate_commands.h"
#include "apps/brasswold-maps/map_report_text.h"
#include "game/maps/authoring/map_picture.h"
#include "game/maps/authoring/map_validator.h"
#include "game/maps/map_file.h"
#include "game/scenes/arena_map_export.h"

namespace brasswold::maps_tool {

namespace {

using maps::MapDefinition;
using maps::authoring::MapValidationReport;
using maps::authoring::MapValidator;

constexpr int kDone = 0;
constexpr int kMapHasErrors = 1;
constexpr int kUsage = 2;

// A split command line. A non-empty error means parsing stopped early and the other two members
// are incomplete, so callers test it first.
struct Args {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // --name value
  std::string error;

  // Returns the first match, so "--seed 1 --seed 2" yields 1, or null when the option is absent.
  // The pointer leads into options and is good only while this Args lives unchanged.
  const std::string* Option(const std::string& name) const {
    for (const auto& [n, v] : options) {
      if (n == name) return &v;
    }
    return nullptr;
  }
};

// Options of the form "--name value" or "-o value"; the names each command takes.
Args Parse(const std::vector<std::string>& args, size_t first,
           const std::vector<std::string>& valued) {
  Args parsed;
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is too short to be an option and counts as positional.
    if (a.size() > 1 && a[0] == '-') {
      if (std::find(valued.begin(), valued.end(), a) == valued.end()) {
        parsed.error = "unknown option " + a;
        return parsed;
      }
      if (i + 1 >= args.size()) {
        parsed.error = a + " needs a value";
        return parsed;
      }
      // The next argument is taken as the value without looking at it, and the increment steps
      // over it. That is how "--seed -5" works: "-5" never reaches the option test above.
      parsed.options.emplace_back(a, args[++i]);
    } else {
      parsed.positional.push_back(a);
    }
  }
  return parsed;
}

// Names the problem, then prints the full usage, and returns the status so that callers can report
// and leave in one statement.
int Usage(std::ostream& err, const std::string& problem) {
  err << "brasswold-maps: " << problem << "\n\n" << UsageText();
  return kUsage;
}

// Reads a map file; the reader's notes go to err.
bool ReadMap(const std::string& path, MapDefinition& map, std::ostream& err) {
  try {
    maps::MapFileReadResult read = maps::MapFile::Load(path);
    for (const std::string& note : read.notes) err << "note: " << note << "\n";
    // Reached only when loading succeeded, so on failure the caller's map is left as it was.
    map = std::move(read.map);
    return true;
  } catch (const maps::MapFileError& e) {
    err << "brasswold-maps: " << e.what() << "\n";
    return false;
  }
}

// Serves both validate and score. The full validation runs either way; scoreOnly only shortens the
// output, so score also exits with 1 for a map that has errors.
int Validate(const Args& args, std::ostream& out, std::ostream& err, bool scoreOnly) {
  if (args.positional.size() != 1) return Usage(err, "name one map file");
  MapDefinition map;
  if (!ReadMap(args.positional[0], map, err)) return kUsage;
  const MapValidationReport report = MapValidator::Validate(&map, nullptr);
  if (scoreOnly) {
    out << ScoreText(map, report);
  } else {
    out << MapHeadline(map) << IssuesText(report) << StatusText(report)
        << MetricsText(report.Metrics()) << ScoreText(map, report) << "logical grid:\n"
        << maps::authoring::DrawMapPicture(map);
  }
  return report.ErrorCount() > 0 ? kMapHasErrors : kDone;
}

// Looks the arena up by its exact key and stops at the first match. A failed save returns the same
// status as a usage error.
int Export(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.positional.size() != 1) return Usage(err, "name one arena (see: brasswold-maps arenas)");
  for (const scenes::ShippedArena& arena : scenes::ShippedArenaMaps()) {
    if (arena.key != args.positional[0]) continue;
    if (const std::string* file = args.Option("-o")) {
      try {
        maps::MapFile::Save(arena.map, *file);
      } catch (const maps::MapFileError& e) {
        err << "brasswold-maps: " << e.what() << "\n";
        return kUsage;
      }
      out << "wrote " << *file << "\n";
    } else {
      // Nothing but the map text goes to out here, so the redirected output is itself a map file.
      // The "wrote" line is printed only when -o names a file.
      out << maps::MapFile::Write(arena.map);
    }
    return kDone;
  }
  return Usage(err, "no arena named \"" + args.positional[0] + "\" (see: brasswold-maps arenas)");
}

int Arenas(std::ostream& out) {
  for (const scenes::ShippedArena& arena : scenes::ShippedArenaMaps()) {
    // MapHeadline supplies the line break. The key printed first is the name that export expects.
    out << arena.key << "  " << MapHeadline(arena.map);
  }
  return kDone;
}

}  // namespace

// Printed to out when help is asked for and to err after a usage error.
std::string UsageText() {
  return "usage: brasswold-maps COMMAND ...\n"
         "  validate MAP.json    the issues in run order, the status, the metrics, the score and\n"
         "                       a picture of the logical grid; exit status 1 when the map has\n"
         "                       errors\n"
         "  score MAP.json       the score and its parts\n"
         "  arenas               the shipped arenas\n"
         "  export ARENA [-o FILE]\n"
         "                       a shipped arena as a map file (to standard output without -o)\n"
         "  generate --mode MODE --size SIZE --seed N [-o FILE]\n"
         "                       a generated map written to FILE (default: its id + .json), with\n"
         "                       its summary and picture; MODE is annihilation, reactor-rush,\n"
         "                       solo-ffa or battle-royale, SIZE small, medium or large\n"
         "  batch --mode MODE --size SIZE --seeds A..B\n"
         "                       every seed generated, validated and scored over the cores; the\n"
         "                       candidates best first, with the checks each one fails\n"
         "exit status 2: a usage error or a map file that cannot be read\n";
}

// Each branch returns, so falling out of the try block means no command matched. Parse gets a
// separate option list per command, which makes "-o" an unknown option for batch.
int RunMapTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "name a command");
  const std::string& command = args[0];
  if (command == "help" || command == "--help" || command == "-h") {
    out << UsageText();
    return kDone;
  }
  try {
    if (command == "validate" || command == "score") {
      // An empty list: these two commands accept no options at all.
      const Args parsed = Parse(args, 1, {});
      if (!parsed.error.empty()) return Usage(err, parsed.error);
      return Validate(parsed, out, err, command == "score");
    }
    if (command == "export") {
      const Args parsed = Parse(args, 1, {"-o"});
      if (!parsed.error.empty()) return Usage(err, parsed.error);
      return Export(parsed, out, err);
    }
    if (command == "arenas") return Arenas(out);
    if (command == "generate") {
      const Args parsed = Parse(args, 1, {"--mode", "--size", "--seed", "-o"});
      if (!parsed.error.empty()) return Usage(err, parsed.error);
      if (!parsed.positional.empty()) return Usage(err, "generate takes options only");
      // Checked before the request is built, because Option returns null for a missing name and
      // the lines below dereference it.
      if (!parsed.Option("--mode") || !parsed.Option("--size") || !parsed.Option("--seed")) {
        return Usage(err, "generate needs --mode, --size and --seed");
      }
      // Filled by position with four strings, so the order must follow the members of
      // GenerateRequest; a swapped pair would still compile. An empty output lets Generate choose
      // the file name.
      GenerateRequest request{*parsed.Option("--mode"), *parsed.Option("--size"),
                              *parsed.Option("--seed"),
                              parsed.Option("-o") ? *parsed.Option("-o") : std::string()};
      return Generate(request, out, err);
    }
    if (command == "batch") {
      const Args parsed = Parse(args, 1, {"--mode", "--size", "--seeds"});
      if (!parsed.error.empty()) return Usage(err, parsed.error);
      if (!parsed.positional.empty()) return Usage(err, "batch takes options only");
      if (!parsed.Option("--mode") || !parsed.Option("--size") || !parsed.Option("--seeds")) {
        return Usage(err, "batch needs --mode, --size and --seeds");
      }
      // threads is left at its default of 0, which makes Batch use one thread per core.
      BatchRequest request{*parsed.Option("--mode"), *parsed.Option("--size"),
                           *parsed.Option("--seeds")};
      return Batch(request, out, err);
    }
  } catch (const std::exception& e) {
    // Nothing a file holds should get here; if it does, say so rather than crash.
    err << "brasswold-maps: " << e.what() << "\n";
    return kUsage;
  }
  return Usage(err, "unknown command \"" + command + "\"");
}

}  // namespace brasswold::maps_tool
