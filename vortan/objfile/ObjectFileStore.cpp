#include "vortan/objfile/ObjectFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "vortan/objfile/HexAppendJoin.h"

namespace vortan {

namespace {

// Closes a descriptor when it goes out of scope unless it was closed on purpose.
struct FileDescriptor {
  int fd = -1;
  explicit FileDescriptor(int value) : fd(value) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // Close and report whether the data reached the file system without error.
  bool Close() {
    int result = ::close(fd);
    fd = -1;
    return result == 0;
  }
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
    offset += written;
  }
  return true;
}

bool ReadAll(int fd, std::string& contents) {
  char block[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    contents.append(block, static_cast<size_t>(got));
  }
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The directory entry of a name reaches the disk only with its directory. A file system
// that cannot flush a directory (EINVAL) keeps its entries by other means; a directory the
// user may write into but not read (a drop box) cannot be opened to be flushed, and the
// save stands as the file system keeps it.
bool FlushDirectory(const std::string& directory) {
  FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return errno == EACCES;
  return (::fsync(dir.fd) == 0 || errno == EINVAL) && dir.Close();
}

// Where a symbolic link points, as a name that can be opened from here.
std::string LinkTarget(const std::string& link) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return {};
  std::string name(target, static_cast<size_t>(length));
  return name.front() == '/' ? name : DirectoryOf(link) + "/" + name;
}

// Links followed to a file that is not there yet before the save gives up, as the kernel
// does for a name (SYMLOOP_MAX).
constexpr int kMaxLinksFollowed = 40;

bool SaveToName(const std::string& name, std::string_view bytes, SaveMode mode, int linksLeft);

// The bytes into a file just created as `fd`, flushed with its directory; the file is
// removed again when that fails, so that no half file is left behind.
bool FillNewFile(int fd, const std::string& name, std::string_view bytes) {
  FileDescriptor file(fd);
  if (WriteAll(fd, bytes) && ::fsync(fd) == 0 && file.Close() && FlushDirectory(DirectoryOf(name))) return true;
  const int why = errno;
  ::unlink(name.c_str());
  errno = why;
  return false;
}

// A name that is not there yet: created, flushed with its directory, and removed again
// when it cannot be written completely.
bool SaveToNewFile(const std::string& name, std::string_view bytes, int linksLeft) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0 && errno == EEXIST) {
    // A link to a file that is not there: the file is created where the link points, with
    // the same care. Anything else appeared meanwhile and is saved as the existing file it
    // now is, never emptied before the new bytes are safe.
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::stat(name.c_str(), &info) != 0) {
      const std::string target = LinkTarget(name);
      return linksLeft > 0 && !target.empty() && SaveToNewFile(target, bytes, linksLeft - 1);
    }
    return SaveToName(name, bytes, SaveMode::kOverwrite, linksLeft - 1);
  }
  return fd >= 0 && FillNewFile(fd, name, bytes);
}

// Devices and FIFOs cannot be replaced; they get the bytes directly. A FIFO without a
// reader fails at once instead of blocking.
bool SaveToDevice(const std::string& name, std::string_view bytes, bool append) {
  int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
  FileDescriptor file(::open(name.c_str(), flags));
  // A terminal (/dev/tty, /dev/stdout) would get the bytes written over the screen.
  if (file.fd < 0 || ::isatty(file.fd)) return false;
  ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  return WriteAll(file.fd, bytes) && file.Close();
}

// How a save through a temporary file beside the target ended.
enum class Replacement {
  kReplaced,     // the target holds the new contents
  kFailed,       // the new contents could not be written (the target is as it was), or
                 // their new name could not be flushed to the disk
  kNotPossible,  // the target cannot be replaced as it is (no temporary file can be made
                 // beside it, its owner cannot be kept, or the rename is refused): nothing
                 // was changed, and it is to be written in place
};

// The whole new contents into a fresh file beside the target, which then takes the
// target's place in one step, with the target's permissions and owner.
Replacement ReplaceThroughTemporary(const std::string& target, const struct stat& old, std::string_view head,
                                    std::string_view tail) {
  std::string temporary = DirectoryOf(target) + "/.vortan-save-XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Replacement::kNotPossible;
  FileDescriptor file(fd);
  // A file of another owner or group keeps them only where this process may give them
  // away (root may, a member of the group may give the group); else the replacement would
  // take the file from its owner.
  struct stat made {};
  const bool ownerKept = ::fstat(fd, &made) == 0 &&
                         ((made.st_uid == old.st_uid && made.st_gid == old.st_gid) ||
                          ::fchown(fd, old.st_uid, old.st_gid) == 0);
  Replacement result = Replacement::kNotPossible;
  if (ownerKept) {
    const bool written = WriteAll(fd, head) && WriteAll(fd, tail) && ::fchmod(fd, old.st_mode & 07777) == 0 &&
                         ::fsync(fd) == 0 && file.Close();
    // A refused rename (a sticky directory, a file mounted over the name) leaves the
    // target as it was.
    if (!written) {
      result = Replacement::kFailed;
    } else if (::rename(temporary.c_str(), target.c_str()) == 0) {
      // The new name's entry reaches the disk with the directory; until then a crash may
      // bring back the old file, so a failure there is a failed save.
      return FlushDirectory(DirectoryOf(target)) ? Replacement::kReplaced : Replacement::kFailed;
    }
  }
  ::unlink(temporary.c_str());
  return result;
}

bool SaveToRegularFile(const std::string& name, std::string_view bytes, SaveMode mode) {
  // The target of a symbolic link is replaced, the link itself stays.
  char resolved[PATH_MAX];
  if (::realpath(name.c_str(), resolved) == nullptr) return false;
  std::string target = resolved;
  bool append = mode != SaveMode::kOverwrite;
  // A file that may not be written is refused as it always was, before anything is made.
  FileDescriptor file(::open(target.c_str(), (append ? O_RDWR : O_WRONLY) | O_CLOEXEC | O_NOCTTY));
  struct stat old {};
  if (file.fd < 0 || ::fstat(file.fd, &old) != 0) return false;

  std::string oldContents;
  if (append && !ReadAll(file.fd, oldContents)) return false;
  AppendJoin join{oldContents.size(), {}};
  if (mode == SaveMode::kAppendHex) join = JoinHexAppend(oldContents);
  std::string tail = std::string(join.separator).append(bytes);
  std::string_view head = std::string_view(oldContents).substr(0, join.keep);

  // A file with other names (hard links) is written in place, so that every name sees
  // the new contents.
  if (old.st_nlink <= 1) {
    const Replacement replacement = ReplaceThroughTemporary(target, old, head, tail);
    if (replacement != Replacement::kNotPossible) return replacement == Replacement::kReplaced;
  }
  // Written in place: the old contents are kept in memory to be put back on failure.
  if (!append) {
    FileDescriptor reader(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (reader.fd >= 0 && !ReadAll(reader.fd, oldContents)) oldContents.clear();
  }
  return RewriteInPlace(file.fd, oldContents, join.keep, tail) && ::fsync(file.fd) == 0 && file.Close();
}

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(const std::string& name) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; such a file is refused.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<InputFile>(new InputFile(fd, static_cast<uint64_t>(info.st_size)));
}

InputFile::~InputFile() { ::close(fd_); }

long InputFile::ReadBlock(std::span<uint8_t> buffer) {
  for (;;) {
    ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? -1 : static_cast<long>(got);
  }
}

bool InputFile::Rewind() { return ::lseek(fd_, 0, SEEK_SET) == 0; }

bool RewriteInPlace(int fd, std::string_view oldContents, size_t keep, std::string_view tail) {
  auto at = static_cast<off_t>(keep);
  if (WriteAllAt(fd, tail, at) && ::ftruncate(fd, at + static_cast<off_t>(tail.size())) == 0) {
    return true;
  }
  // Put the old bytes back (they fitted before), then the old length.
  if (WriteAllAt(fd, oldContents.substr(keep), at)) {
    if (::ftruncate(fd, static_cast<off_t>(oldContents.size())) != 0) return false;
  }
  return false;
}

namespace {

bool SaveToName(const std::string& name, std::string_view bytes, SaveMode mode, int linksLeft) {
  if (name.empty() || linksLeft < 0) return false;
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return SaveToNewFile(name, bytes, linksLeft);
  if (S_ISDIR(info.st_mode)) return false;
  if (!S_ISREG(info.st_mode)) return SaveToDevice(name, bytes, mode != SaveMode::kOverwrite);
  return SaveToRegularFile(name, bytes, mode);
}

}  // namespace

bool SaveToFile(const std::string& name, std::string_view bytes, SaveMode mode) {
  return SaveToName(name, bytes, mode, kMaxLinksFollowed);
}

bool MakePrivateDirectories(const std::string& directory) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const std::string parent = DirectoryOf(directory);
  if (parent != directory && parent != "." && !MakePrivateDirectories(parent)) return false;
  return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

bool RemoveFile(const std::string& name) { return ::unlink(name.c_str()) == 0; }

bool CreatePrivateFile(const std::string& name, std::string_view bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
  return fd >= 0 && FillNewFile(fd, name, bytes);
}

}  // namespace vortan
