// What the benches of the program on a built data folder share: the data
// folder from the command line, its copy into the program's own folder, the
// window as the start-up leaves it, and the line each timing prints.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/startup.h"
#include "main_window/form_e.h"
#include "platform/form.h"
#include "platform/pane.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"

namespace benchsupport {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;

inline double Ms(Stopwatch::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Lays out what the program wrote into the panes: a pane does it when it is
// next painted or looked at, or at the next turn of the event loop, which
// this runs the pending part of.
inline void LayOutPanes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

// The time since t0 with the panes' text laid out.
inline double LaidOutMs(Stopwatch::time_point t0) {
  LayOutPanes();
  return Ms(Stopwatch::now() - t0);
}

// The median, min and max of a timing, with its aim.
inline void PrintMs(const char* what, std::vector<double> v, const char* goal) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  std::printf("%-58s median %8.3f ms   min %8.3f   max %8.3f   (aim: %s)\n", what, median, v.front(), v.back(),
              goal);
}

// The data folder named first on the command line (build/data of the source
// tree unless), absolute: the program runs with its own temporary folder as
// the current one. Nothing, after a SKIPPED line, when it lacks one of the
// files needed.
template <class Names>
std::optional<fs::path> DataFolder(int argc, char** argv, const Names& needed) {
  const fs::path data = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(LUMERAN_SOURCE_DIR) / "build" / "data");
  for (const char* f : needed) {
    if (!fs::exists(data / f)) {
      std::printf("SKIPPED: %s has no %s. Build the data folder first (build/mkdata build --source "
                  "data/sample --out build/data) or name another folder.\n",
                  data.c_str(), f);
      return std::nullopt;
    }
  }
  return data;
}

// The number of runs named second on the command line, at least 1.
inline int Runs(int argc, char** argv, int otherwise) { return argc > 2 ? std::max(1, std::atoi(argv[2])) : otherwise; }

// Every file of the data folder into the program's folder (opening the data
// files opens them for writing, so the bench never works in the original).
inline void CopyFolder(const fs::path& data, const std::string& dir) {
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// The window as the start-up leaves it: the screen metrics and the text area.
inline void SizeWindow() {
  lumeran::Globals& g = lumeran::G();
  g.ScreenW = platform::screen::Width();
  g.ScreenH = static_cast<std::int32_t>(platform::IDiv(platform::Round(platform::screen::Height() * 97.0), 100));
  lumeran::FormE& e = lumeran::E();
  platform::Runtime::Get().SetMainForm(&e);
  e.SetWidth(g.ScreenW);
  e.SetHeight(g.ScreenH);
  lumeran::SetScreenMetrics();
  lumeran::ComputeTextArea();
}

// The same with the given panes in the tutor's font over the text area, and
// the window shown.
inline void PrepareWindow(std::initializer_list<platform::RichTextBox*> panes) {
  SizeWindow();
  const lumeran::Globals& g = lumeran::G();
  for (platform::RichTextBox* p : panes) {
    p->SetFontName("x1");
    p->Move(g.TextAreaLeft, g.TextAreaTop, g.TextAreaW, g.TextAreaH);
  }
  lumeran::E().Show();
}

}  // namespace benchsupport
