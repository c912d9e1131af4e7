// What the benches that run real windows share: an Xvfb of the bench's own,
// a program started on it, and the figures printed alike.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Starts a program in the folder cwd with its output thrown away; env_extra
// ("NAME=value") replaces or adds to the bench's own environment.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env_extra,
                   const std::filesystem::path& cwd) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    bool replaced = false;
    for (const auto& x : env_extra)
      if (s.substr(0, s.find('=') + 1) == x.substr(0, x.find('=') + 1)) replaced = true;
    if (!replaced) env.push_back(s);
  }
  env.insert(env.end(), env_extra.begin(), env_extra.end());
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(cwd);
  pid_t pid = 0;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&fa);
  std::filesystem::current_path(old);
  if (rc != 0) {
    std::fprintf(stderr, "cannot start %s\n", a[0]);
    std::exit(1);
  }
  return pid;
}

// The prepared data folder the tutor runs in: the one named, or else
// build/data of the source tree (scripts/run.sh makes it). Empty, after a
// line saying why the bench is skipped, when it holds no prepared data.
inline std::filesystem::path PreparedDataFolder(const char* named) {
  const std::filesystem::path data =
      std::filesystem::absolute(named ? std::string(named) : std::string(LUMERAN_SOURCE_DIR) + "/build/data");
  if (std::filesystem::exists(data / "datatu.txt") && std::filesystem::exists(data / "Yes1")) return data;
  std::printf("SKIPPED: %s is no prepared data folder (run scripts/run.sh once, or build/mkdata build --source "
              "data/sample --out build/data).\n",
              data.c_str());
  return {};
}

// One line of figures: the minimum, median and maximum of v.
inline void Print(const char* what, std::vector<double> v, const char* unit) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  std::printf("%-48s min %8.1f  median %8.1f  max %8.1f %s\n", what, v.front(), median, v.back(), unit);
}

}  // namespace benchsupport
