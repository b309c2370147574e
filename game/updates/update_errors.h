#pragma once
// The failures of the updater, the content cache and the content activation. The message is
// the machine code ("MANIFEST_SIZE", "DOWNLOAD_HASH"); the updater's log line names only the
// error's kind (ErrorKindName), never the message, and the player sees a fixed boot text.

#include <exception>
#include <stdexcept>
#include <string>

namespace brasswold::updates {

// Data that breaks a rule: a manifest, a content file, a cache name.
class InvalidDataError : public std::runtime_error {
 public:
  explicit InvalidDataError(const std::string& code) : std::runtime_error(code) {}
  std::string Code() const { return what(); }
};

// A transfer that did not bring the expected answer.
class IoError : public std::runtime_error {
 public:
  explicit IoError(const std::string& code) : std::runtime_error(code) {}
  std::string Code() const { return what(); }
};

// The name of a failure's kind as the log line writes it: "InvalidDataError", "IoError",
// "AssetError" (a JSON text the reader refused), "FileSystemError", "ArchiveError" or
// "Exception" for anything else.
std::string ErrorKindName(const std::exception_ptr& error);

// The code a failure carries: the message of the two kinds above, "" for any other.
std::string ErrorCode(const std::exception_ptr& error);

}  // namespace brasswold::updates
