// Test-only: running a piece of a test as an unprivileged user. CI runs as
// root, which passes every permission check, so a case about permissions
// runs in a child process that drops to a fixed uid.
#pragma once

#include <functional>
#include <sys/types.h>
#include <vector>

constexpr uid_t kTestUser = 65534;  // nobody
constexpr gid_t kTestUserGroup = 65534;

// Runs body in a child process as uid and gid with the given supplementary
// groups (needs root); true when the body returned true there.
bool AsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups, const std::function<bool()>& body);

// body as an unprivileged user: the test user when running as root, else
// the user the test runs as, in this process.
bool AsUnprivilegedUser(const std::function<bool()>& body);
