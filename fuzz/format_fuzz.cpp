// Any format string with any arguments. Formatting never crashes, never throws and never
// grows without bound; text without braces comes back unchanged.
//
// Input: one byte for the argument count (0 to 4), then per argument one kind byte and eight
// value bytes (a string argument takes the eight bytes as text), then the format string. The
// format string is also tried as the spec of each argument alone.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/format.h"
#include "fuzz/fuzz_support.h"

namespace {

using engine::text::FormatArg;

FormatArg ArgumentOf(uint8_t kind, const uint8_t* value, std::vector<std::string>& strings) {
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  float f = 0;
  std::memcpy(&i, value, sizeof i);
  std::memcpy(&u, value, sizeof u);
  std::memcpy(&d, value, sizeof d);
  std::memcpy(&f, value, sizeof f);
  switch (kind % 7) {
    case 0:
      return FormatArg(i);
    case 1:
      return FormatArg(u);
    case 2:
      return FormatArg(f);
    case 3:
      return FormatArg(d);
    case 4:
      return FormatArg((value[0] & 1) != 0);
    case 5:
      return FormatArg(static_cast<int32_t>(i));
    default:
      strings.emplace_back(reinterpret_cast<const char*>(value), 8);
      return FormatArg(strings.back());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brasswold::fuzz::Broken;
  if (size == 0) return 0;
  const size_t count = data[0] % 5;
  size_t at = 1;
  std::vector<std::string> strings;
  strings.reserve(count);  // the arguments view these
  std::vector<FormatArg> args;
  for (size_t n = 0; n < count && at + 9 <= size; ++n, at += 9) {
    args.push_back(ArgumentOf(data[at], data + at + 1, strings));
  }
  const std::string_view format(reinterpret_cast<const char*>(data) + at, size - at);

  const std::string out = engine::text::FormatList(format, args);
  // Each item pads to at most 1000 characters and no number is longer than about 420.
  const size_t items = static_cast<size_t>(std::count(format.begin(), format.end(), '{'));
  if (out.size() > format.size() + items * 1500) Broken("the result grew past every item's limit");
  if (format.find_first_of("{}") == std::string_view::npos && out != format)
    Broken("text without braces changed");
  for (const FormatArg& arg : args) engine::text::FormatNumber(arg, format);
  return 0;
}
