/*
 * Keeps the level names, the level in force and an optional handler in one process-wide State. Set
 * stores the level before it runs the handler, so a handler that asks for Current sees the new
 * one.
 */
#include "game/settings/quality_levels.h"

#include <algorithm>
#include <utility>

namespace brasswold::settings {

namespace {

struct State {
  std::vector<std::string> names{"Low", "Medium", "High"};
  int32_t current = 2;
  std::function<void(int32_t, bool)> handler;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

const std::vector<std::string>& QualityLevels::Names() {
  return S().names;
}

int32_t QualityLevels::Count() {
  return static_cast<int32_t>(S().names.size());
}

int32_t QualityLevels::Current() {
  return S().current;
}

void QualityLevels::Set(int32_t level, bool applyExpensiveChanges) {
  if (level < 0 || level >= Count()) return;
  S().current = level;
  if (S().handler) S().handler(level, applyExpensiveChanges);
}

void QualityLevels::SetHandler(std::function<void(int32_t, bool)> handler) {
  S().handler = std::move(handler);
}

void QualityLevels::Configure(std::vector<std::string> names, int32_t current) {
  State& s = S();
  s.names = std::move(names);
  // Count already reads the new list here: a current of 5 with two names becomes 1. The inner max
  // keeps the upper bound from falling to -1.
  s.current = std::clamp(current, 0, std::max(0, Count() - 1));
}

void QualityLevels::ResetForTests() {
  State& s = S();
  s.names = {"Low", "Medium", "High"};
  s.current = 2;
  s.handler = nullptr;
}

}  // namespace brasswold::settings
