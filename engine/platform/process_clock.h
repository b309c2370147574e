#pragma once
// How long this process has run, counted from when the system started it (before the program's
// own code ran), for start-up timings.

namespace engine::platform {

// Seconds since the process started; the clock tick of the system (10 ms on Linux) is its
// resolution. Negative when the system does not say.
double SecondsSinceProcessStart();

}  // namespace engine::platform
