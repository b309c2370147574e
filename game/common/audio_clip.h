#pragma once
// A sound clip as data assets refer to it. The engine's audio layer does not exist yet; until
// it does, a clip is a named placeholder that definitions can hold and the audio service can
// be handed, so the combat code that picks clips is written against its final shape.

#include <memory>
#include <string>
#include <utility>

namespace brasswold::audio {

class AudioClip {
 public:
  explicit AudioClip(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace brasswold::audio
