/*
 * Wraps POSIX calls so that a finished write or rename has also been flushed to storage. Atomic
 * writes fill and flush a temporary first, then go through Move, which renames it and flushes the
 * parent directory; Replace shares that last step after keeping a backup. The order matters:
 * renaming before the data is flushed could leave the new name on incomplete content after a power
 * cut. Descriptors are owned by a scope guard, and failures leave through Fail as exceptions.
 */
#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace engine::platform {

namespace fs = std::filesystem;

namespace {

// The default argument reads errno at the call, so call this straight after the failing system
// call, or pass the error when other calls come between.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error = errno) {
  throw fs::filesystem_error(what, fs::path(path), std::error_code(error, std::generic_category()));
}

// Closes on every path out, so a failing write never leaks a descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // The close that reports: a delayed write error can surface only here.
  int Close() {
    const int result = ::close(fd_);
    // Cleared even when close fails, so the destructor cannot close a number that may since have
    // been reused.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void WriteAllTo(int fd, std::string_view bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked: if it takes 4 of 10, the next pass starts at offset 4
    // with 6 left.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path);
    }
    done += static_cast<size_t>(n);
  }
}

// Takes ownership of the raw result of open, including -1, which is reported here so that callers
// can pass it on unchecked.
void WriteAndFlush(int fdValue, std::string_view bytes, const std::string& path) {
  Descriptor fd(fdValue);
  if (fd.get() < 0) Fail("cannot create", path);
  WriteAllTo(fd.get(), bytes, path);
  if (::fsync(fd.get()) != 0) Fail("cannot flush", path);
  if (fd.Close() != 0) Fail("cannot close", path);
}

std::string ParentOf(const std::string& path) {
  std::string parent = fs::path(path).parent_path().string();
  // A bare name such as "a.txt" has an empty parent, which cannot be opened for flushing; it means
  // the current directory.
  return parent.empty() ? "." : parent;
}

// Keeps the old destination under the backup name without a moment in which the destination
// is missing: a second name for the same file, or a flushed copy where links are refused.
void KeepBackup(const std::string& destination, const std::string& backup) {
  // link refuses a name that exists, so the previous backup goes first; having none is fine.
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT) Fail("cannot remove", backup);
  // Both names now lead to the same file. Renaming another file over the destination later moves
  // only that name, so the backup keeps the old content.
  if (::link(destination.c_str(), backup.c_str()) == 0) return;
  if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP)
    Fail("cannot keep a backup of", destination);
  // The copy is built under its own name and renamed when complete, so the backup name never holds
  // a partial copy.
  const std::string copy = backup + ".new";
  Files::WriteFlushed(copy, Files::ReadAll(destination));
  if (::rename(copy.c_str(), backup.c_str()) != 0) {
    // Saved because the unlink below may change errno.
    const int error = errno;
    ::unlink(copy.c_str());
    Fail("cannot keep a backup of", destination, error);
  }
}

std::vector<std::string> EntriesIn(const std::string& path, bool directories) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
    // Looks at the entry itself, so a link to a file or directory counts as neither and is left
    // out.
    const fs::file_status status = entry.symlink_status();
    if (directories ? fs::is_directory(status) : fs::is_regular_file(status))
      names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace

bool Files::FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code form returns false instead of throwing, so a path that cannot be examined looks
  // the same as a missing one.
  return fs::is_regular_file(path, ec);
}

bool Files::DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

void Files::CreateDirectories(const std::string& path) {
  fs::create_directories(path);
}

int64_t Files::Length(const std::string& path) {
  return static_cast<int64_t>(fs::file_size(path));
}

std::string Files::FullPath(const std::string& path) {
  // Works on the text alone: "/a/b/../c" becomes "/a/c" and links are not resolved. Relative paths
  // start at the current directory.
  return fs::absolute(path).lexically_normal().string();
}

std::string Files::ReadAll(const std::string& path, int64_t maxBytes) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Fail("cannot open", path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Fail("cannot read", path);
  if (!S_ISREG(st.st_mode)) Fail("not a regular file", path, EINVAL);
  // A file of exactly maxBytes is accepted. Checking here also keeps the reserve below within the
  // limit.
  if (st.st_size > maxBytes) Fail("file too large", path, EFBIG);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path);
    }
    if (n == 0) break;
    // A file that grows while it is read is still held to the limit.
    if (static_cast<int64_t>(bytes.size()) + n > maxBytes) Fail("file too large", path, EFBIG);
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return bytes;
}

void Files::WriteFlushed(const std::string& path, std::string_view bytes) {
  // O_NOFOLLOW refuses a link as the last part of the path; mode 0600 applies only when the file
  // is created.
  WriteAndFlush(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600),
                bytes, path);
}

void Files::WriteAtomically(const std::string& path, std::string_view bytes) {
  // A fresh file, never one found in its place: a leftover of a killed write, or a link to
  // somewhere else.
  const std::string temporary = path + ".tmp";
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) Fail("cannot remove", temporary);
  try {
    // O_EXCL makes the open fail if the name has been taken again since the unlink.
    WriteAndFlush(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600),
        bytes, temporary);
    // Move can also throw after its rename, when the directory flush fails; the path then already
    // has the new content and the cleanup finds no temporary.
    Move(temporary, path);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

void Files::Replace(const std::string& source, const std::string& destination,
                    const std::optional<std::string>& backup) {
  // Without an existing destination nothing is kept, and an older backup stays untouched.
  if (backup && FileExists(destination)) KeepBackup(destination, *backup);
  Move(source, destination);
  // Move flushed only the destination's directory, and the backup may be in another.
  if (backup) SyncDirectory(ParentOf(*backup));
}

void Files::Move(const std::string& source, const std::string& destination) {
  if (::rename(source.c_str(), destination.c_str()) != 0) Fail("cannot rename", source);
  SyncDirectory(ParentOf(destination));
}

bool Files::DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  Fail("cannot delete", path);
}

void Files::DeleteDirectory(const std::string& path) {
  // A missing path is not an error, and links inside are removed without touching their targets.
  fs::remove_all(path);
}

void Files::SyncDirectory(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) Fail("cannot open the directory", path);
  // Some file systems cannot flush a directory and say so; their renames are as durable as
  // they get.
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
    Fail("cannot flush the directory", path);
}

std::chrono::system_clock::time_point Files::LastWriteTimeUtc(const std::string& path) {
  // File times use a clock whose epoch may differ from the system clock's, hence the conversion.
  return std::chrono::file_clock::to_sys(fs::last_write_time(path));
}

std::vector<std::string> Files::DirectoriesIn(const std::string& path) {
  return EntriesIn(path, true);
}

std::vector<std::string> Files::FilesIn(const std::string& path) {
  return EntriesIn(path, false);
}

}  // namespace engine::platform
