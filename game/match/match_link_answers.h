#pragma once
// The match's answers behind common::MatchLink. Every team member, combatant and match
// controller holds one of these, so the answers stand as soon as any match object exists: in
// the game, in a headless run and in a test that builds a match by hand.

namespace brasswold::match {

class MatchLinkAnswers {
 public:
  MatchLinkAnswers();
};

}  // namespace brasswold::match
