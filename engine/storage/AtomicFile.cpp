/*
 * Replaces files so that a reader of the path meets either the old content or the new, not a
 * half-written mix. Write fills a temporary file beside the target and renames it as the last
 * step, so a failure before that leaves the target as it was; Read loads a whole file unchanged,
 * in binary mode.
 */
#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  std::error_code ec;
  // An error here is not reported by itself; the open below then fails and gives the reason.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  auto tmp = path;
  // The same folder means the same file system, which the rename needs to replace the target in
  // one step. The name is fixed, so writers of one path must take turns.
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked for, so the loop goes on from `done`; an interrupted
    // call is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = std::strerror(errno);
      ::close(fd);
      std::filesystem::remove(tmp, ec);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    if (error) *error = std::strerror(errno);
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message is taken before remove overwrites `ec`.
    if (error) *error = ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

bool AtomicFile::Read(const std::filesystem::path& path, std::string& out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = "read error on " + path.string();
    return false;
  }
  return true;
}

}  // namespace engine
