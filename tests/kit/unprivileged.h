#pragma once
// Runs a test's body as a user without root's rights, so checks that a
// read-only folder refuses the save also run where the tests run as root
// (CI containers), where permission bits alone stop nothing.
#include <filesystem>
#include <functional>

namespace kit {

// As an ordinary user this is just `body()`. As root, `body` runs in a
// forked child that first hands `folder` (recursively) to an unprivileged
// user and becomes that user; the child's failed assertions are printed as
// usual and fail the calling test.
void runUnprivileged(const std::filesystem::path& folder, const std::function<void()>& body);

}  // namespace kit
