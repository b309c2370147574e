/*
 * Keeps one process-wide set of hooks in a function-local static, built on first use, which Edit
 * changes and Get reads.
 */
#include "game/match/match_controller_hooks.h"

namespace brasswold::match {

namespace {
MatchControllerHooks::Hooks& Installed() {
  static MatchControllerHooks::Hooks hooks;
  return hooks;
}
}  // namespace

MatchControllerHooks::Hooks& MatchControllerHooks::Edit() {
  return Installed();
}

const MatchControllerHooks::Hooks& MatchControllerHooks::Get() {
  return Installed();
}

}  // namespace brasswold::match
