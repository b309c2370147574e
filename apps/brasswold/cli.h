#pragma once
// The game's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brasswold::app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool dev = false;
  bool listHeroes = false;  // print the heroes as a table and exit
  std::optional<std::string> dataDir;
  std::optional<long> frames;             // stop after this many frames
  std::optional<double> seconds;          // stop after this much game-clock time
  std::optional<std::string> scene;       // a development scene ("engine-demo", "ui-demo")
  std::optional<std::string> screenshot;  // PNG written after the run
  std::optional<std::string> language;    // the language of this run ("en", "fr", ...)
  std::optional<std::string> controls;    // the controls of this run ("auto", "pc", "mobile")
  // Start a match directly: the mode ("Annihilation", "ReactorRush", "SoloFFA",
  // "BattleRoyale") and the hero id (checked against the catalog when the game starts).
  std::optional<std::string> mode;
  std::optional<std::string> hero;
  // A free-for-all map of that match by its id (Solo FFA and Battle Royale).
  std::optional<std::string> map;
  // The bot heroes' session seed of that match (a headless match replays from it), a player's
  // slot driven by a bot, and the headless result as JSON.
  std::optional<int32_t> seed;
  bool botsOnly = false;
  bool json = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();

// The development scenes by the names --scene takes, in the order --help lists them.
const std::vector<std::string>& DevSceneNames();
// A development scene's registered path: "combat-range" is "Dev/CombatRange"; a name holding a
// slash is taken as a path already.
std::string DevScenePath(const std::string& name);

}  // namespace brasswold::app
