#pragma once
// Numbers in the conventions of the device's locale (LC_ALL, LC_NUMERIC, LANG): its decimal
// separator and its thousands separator. A locale without grouping of its own (C, POSIX) or one
// this machine lacks formats as the invariant culture does: '.' and ','.

#include <cstdint>
#include <string>

namespace engine::text {

class CurrentCulture {
 public:
  CurrentCulture() = delete;

  // A whole number with its thousands grouped ("N0": 12,345 or 12.345 or 12 345).
  static std::string Grouped(int64_t value);
  // `decimals` decimals, rounded half away from zero, without grouping ("0.00": 1,25 or 1.25).
  static std::string Fixed(double value, int decimals);

  // The separators in force; read from the environment once per process.
  static std::string DecimalSeparator();
  static std::string GroupSeparator();
  // Replaces the separators (tests); an empty text puts back the device's.
  static void SetSeparatorsForTests(std::string decimal, std::string group);
};

}  // namespace engine::text
