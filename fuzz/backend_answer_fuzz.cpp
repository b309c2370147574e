// Any bytes as an answer of the backend service. The first line is the HTTP status, the rest
// the answer text. A failure answer always gives a machine code of the client's form, and a
// success answer either reads as its record or is refused with an error; a record that was
// read writes out to a text that reads back to the same record, and the snapshot check never
// crashes on it.

#include <charconv>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "fuzz/fuzz_support.h"
#include "game/cloud/backend_records.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_snapshot.h"
#include "game/common/wire_json.h"

namespace {

using brasswold::fuzz::Broken;
namespace cloud = brasswold::cloud;
namespace common = brasswold::common;

bool IsMachineCode(std::string_view code) {
  if (code.size() < 3 || code.size() > 64) return false;
  for (char c : code)
    if (!((c >= 'A' && c <= 'Z') || c == '_')) return false;
  return true;
}

// Reads the text as R; when it reads, writing and reading again must change nothing.
template <class R>
void CheckRoundTrip(std::string_view text, const char* what) {
  R record;
  try {
    record = common::FromJsonText<R>(text, what);
  } catch (const std::exception&) {
    return;  // refused: the pipeline reports it as a failure without a code
  }
  const std::string written = common::ToJsonText(record);
  std::string again;
  try {
    again = common::ToJsonText(common::FromJsonText<R>(written, what));
  } catch (const std::exception& e) {
    Broken(std::string(what) + " does not read back once written: " + e.what() + "\n" + written);
  }
  if (again != written) Broken(std::string(what) + " changes when written and read:\n" + written);
  if constexpr (std::is_base_of_v<cloud::CloudSnapshot, R>)
    cloud::CloudAccountService::RefusalOf(&record);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::core::Log::SetStderrEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  int64_t status = 200;
  std::string_view line = input.substr(0, newline);
  std::from_chars(line.data(), line.data() + line.size(), status);
  std::string_view text = newline == std::string_view::npos ? "" : input.substr(newline + 1);

  std::string code;
  try {
    code = cloud::CloudAccountService::ResponseError(status, text);
  } catch (const std::exception& e) {
    Broken(std::string("a failure answer throws: ") + e.what());
  }
  if (!IsMachineCode(code)) Broken("not a machine code: " + code);

  CheckRoundTrip<cloud::CloudSnapshot>(text, "snapshot");
  CheckRoundTrip<cloud::CloudPaymentResult>(text, "payment result");
  CheckRoundTrip<cloud::CloudCapabilities>(text, "capabilities");
  CheckRoundTrip<cloud::CloudMatchSession>(text, "match session");
  return 0;
}
