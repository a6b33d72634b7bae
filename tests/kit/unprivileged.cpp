/*
 * Runs a callback directly for an ordinary user, or in a forked child when the process is root.
 * The child hands the folder over while it still has the rights to, then drops them, then runs the
 * callback. Only its exit status comes back, so changes the callback makes in memory are lost to
 * the parent.
 */
#include "tests/kit/unprivileged.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <system_error>

namespace kit {
namespace {

namespace fs = std::filesystem;

// The conventional "nobody": owns nothing, may write only what it is given.
constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

bool handOver(const fs::path& folder, std::string& why) {
  std::error_code ec;
  if (::chown(folder.c_str(), kUser, kGroup) != 0) {
    why = "chown " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    // lchown changes a symbolic link itself, not the file it points to, which may lie outside the
    // folder.
    if (::lchown(entry.path().c_str(), kUser, kGroup) != 0) {
      why = "chown " + entry.path().string() + ": " + std::strerror(errno);
      return false;
    }
  }
  if (ec) why = "listing " + folder.string() + ": " + ec.message();
  return !ec;
}

bool becomeUnprivileged(std::string& why) {
  // The user id goes last: once it is dropped, the process may no longer change its groups.
  if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0) {
    why = std::string("dropping root: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

void runUnprivileged(const fs::path& folder, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  // Text still buffered at the fork would be printed twice, once by each process.
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1) << "fork: " << std::strerror(errno);
  if (child == 0) {
    std::string why;
    if (!handOver(folder, why) || !becomeUnprivileged(why)) {
      ADD_FAILURE() << why;
    } else {
      body();
    }
    const bool failed = ::testing::Test::HasFailure();
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(failed ? 1 : 0);  // no exit handlers: the parent owns the test run
  }
  int status = 0;
  while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged part failed (its failures are printed above)";
}

}  // namespace kit
