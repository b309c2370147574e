#pragma once
// What the match asks of the scene's energy cell producer. The producer belongs to the Reactor
// Rush rules a floor above, but a scene that plays Reactor Rush can switch to any mode, and
// every match must start without a loose cell from the one before.

namespace brasswold::match {

class IEnergyCellProducer {
 public:
  virtual ~IEnergyCellProducer() = default;
  // Takes every cell out of play, loose and carried counts alike.
  virtual void ResetAll() = 0;
};

}  // namespace brasswold::match
