/*
 * Carries out the save system's file operations with POSIX calls and reports failures as
 * std::system_error with the path in the text. Write on its own only hands bytes to the system; a
 * durable replacement takes Write to a temporary path, Flush on it, then Rename over the target,
 * which also syncs the target's folder. Failure of that last folder sync is not reported.
 */
#include "foundation/save/DiskFileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Harrowick::SaveData {

namespace {
[[noreturn]] void Throw(const char* what, const std::filesystem::path& p) {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " '" + p.string() + "'");
}

// Makes a rename durable: the directory entry itself must reach the disk.
void SyncDir(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened by now, so a folder that cannot be opened does not turn it
  // into an error.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

bool DiskFileOps::Exists(const std::filesystem::path& p) {
  std::error_code ec;
  const bool found = std::filesystem::exists(p, ec);
  // A folder that cannot be searched is not the same as a missing file.
  if (ec) throw std::system_error(ec, "Could not look for '" + p.string() + "'");
  return found;
}

void DiskFileOps::CreateDirectories(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  if (ec) throw std::system_error(ec, "Could not create the folder '" + p.string() + "'");
}

void DiskFileOps::Write(const std::filesystem::path& p, std::span<const uint8_t> bytes) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Throw("Could not open for writing", p);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal arrived before any byte was taken; done is unchanged, so the same range is tried
      // again.
      if (errno == EINTR) continue;
      // close may overwrite errno, which Throw reads, so the write's own error is kept and put
      // back.
      int err = errno;
      ::close(fd);
      errno = err;
      Throw("Could not write", p);
    }
    // write may take fewer bytes than offered: 100 bytes accepted as 60 and then 40 need two
    // passes.
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(fd) != 0) Throw("Could not finish writing", p);
}

void DiskFileOps::Flush(const std::filesystem::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Throw("Could not open for flushing", p);
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    errno = err;
    Throw("Could not flush", p);
  }
  ::close(fd);
}

void DiskFileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0)
    throw std::system_error(errno, std::generic_category(),
                            "Could not move '" + from.string() + "' to '" + to.string() + "'");
  SyncDir(to.parent_path());
}

void DiskFileOps::Remove(const std::filesystem::path& p) {
  // A file that is already gone counts as removed.
  if (::unlink(p.c_str()) != 0 && errno != ENOENT) Throw("Could not delete", p);
}

std::vector<uint8_t> DiskFileOps::Read(const std::filesystem::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Throw("Could not open", p);
  std::vector<uint8_t> out;
  struct stat st {};
  // The size is only a reservation hint; the loop below reads until end of file whatever fstat
  // said.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      errno = err;
      Throw("Could not read", p);
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

}  // namespace Harrowick::SaveData
