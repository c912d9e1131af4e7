// An Xvfb of the bench's own for the benches that run real windows.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

// Starts Xvfb with one screen of `size` ("1024x768x24") on a free display
// (-displayfd writes the number it took) and sets `display` to ":N".
inline pid_t StartXvfb(std::string& display, const std::string& size) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(1);
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", size, "-nolisten", "tcp"};
  std::vector<char*> a;
  for (auto& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start Xvfb\n");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  char buf[32] = {};
  const ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  if (n <= 0) {
    std::fprintf(stderr, "Xvfb did not start\n");
    std::exit(1);
  }
  display = ":" + std::string(buf, static_cast<std::size_t>(n));
  display.erase(display.find_last_not_of("\n ") + 1);
  return pid;
}

}  // namespace benchsupport
