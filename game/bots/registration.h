#pragma once
// What the bots contribute before the first frame: the program-start reset of the hero
// rotation, the rotation's part in every match start (the bots' heroes, the Battle Royale spawn
// seed), and the bot as the aim source of a hero's attacks when no player source answers.

namespace brasswold::bots {

void RegisterBots();

}  // namespace brasswold::bots
