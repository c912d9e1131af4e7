// Another process that holds a data folder the way a running tutor does
// (platform::FolderLock on its settings file "data.Kcu", made when
// missing), until the test kills it.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class FolderHolder {
 public:
  // Starts the process; it has claimed the folder when this returns (the
  // test fails when it could not).
  explicit FolderHolder(const std::string& folder);
  ~FolderHolder() { Kill(); }
  FolderHolder(const FolderHolder&) = delete;
  FolderHolder& operator=(const FolderHolder&) = delete;

  // Kills the process (SIGKILL, as a crash would end it) and waits for it.
  void Kill();

 private:
  pid_t pid_ = -1;
};

}  // namespace testsupport
