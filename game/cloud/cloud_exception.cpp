/*
 * Builds failures whose message and code are one text, and reads that code back from a captured
 * exception.
 */
#include "game/cloud/cloud_exception.h"

#include <utility>

namespace brasswold::cloud {

// The base is initialized first and copies the text; only then is it moved into code_.
CloudException::CloudException(std::string code)
    : std::runtime_error(code), code_(std::move(code)) {}

std::string CloudException::CodeOf(std::exception_ptr failure) {
  if (!failure) return "";
  try {
    std::rethrow_exception(failure);
  } catch (const CloudException& e) {
    return e.Code();
  } catch (...) {
    return "";
  }
}

}  // namespace brasswold::cloud
