/*
 * Runs a check under another identity in a forked child and turns the child's exit status into a
 * bool.
 */
#include "tests/support/as_user.h"

#include <cstdio>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

bool AsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups, const std::function<bool()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // The groups go first and the user last, because once root is given up the process may no
    // longer change its groups.
    if (setgroups(groups.size(), groups.data()) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0) {
      std::perror("dropping to the test user");
      _exit(3);
    }
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool AsUnprivilegedUser(const std::function<bool()>& body) {
  if (geteuid() != 0) return body();
  return AsUser(kTestUser, kTestUserGroup, {}, body);
}
