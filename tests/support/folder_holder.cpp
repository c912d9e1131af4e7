#include "support/folder_holder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/files.h"

namespace testsupport {

FolderHolder::FolderHolder(const std::string& folder) {
  int ready[2];
  if (::pipe(ready) != 0) {
    ADD_FAILURE() << "no pipe";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    // The child claims the folder, says so, and waits to be killed; it never
    // returns into the test program.
    ::close(ready[0]);
    platform::FolderLock lock;
    const char held = lock.Lock(folder + "\\data.Kcu", true) == platform::FolderLock::Outcome::kHeld ? 'y' : 'n';
    (void)!::write(ready[1], &held, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char held = 'n';
  if (pid_ < 0 || ::read(ready[0], &held, 1) != 1 || held != 'y') ADD_FAILURE() << "the other process holds nothing";
  ::close(ready[0]);
}

void FolderHolder::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace testsupport
