// Benchmark of the exercise panes on the sample data: a question of each
// kind (fill-in, multiple choice, find the error) from <Next> to the filled
// pane, the grading of a fill-in with Enter (CheckFillIn), and the hint of a
// unit 2 blank whose explanation has no section of its own, so that it lists
// topics 2 to 69 (68 references, each looked up by its title).
//
// Usage: bench_exercises_bench [data folder] [runs]
//   data folder   a built data folder (default: build/data of the source
//                 tree); skipped with a message when its question or topic
//                 files are missing.
//
// The folder is copied into a temporary one that serves as the program's
// folder (opening the data files opens them for writing).
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/data_files.h"
#include "core/program.h"
#include "core/startup.h"
#include "exercises/exercise_engine.h"
#include "exercises/fill_in.h"
#include "exercises/hint_box.h"
#include "exercises/question_store.h"
#include "lessons/structure_topics.h"
#include "main_window/form_e.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"
#include "support/program_env.h"

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Ms;
using benchsupport::Stopwatch;

const char* const kNeeded[] = {"datavp.vt", "datavp.n", "data.Muc", "data.vbt", "data.bt"};

// The kind digit of question q and whether its explanation has a "^".
struct Facts {
  char kind = 0;
  bool sections = false;
};
Facts Read(std::int32_t q) {
  lumeran::ReadQuestionText(q);
  lumeran::ReadExplanation(q);
  const lumeran::Globals& g = lumeran::G();
  return {g.ItemText.empty() ? '\0' : g.ItemText[0], g.ExplText.find('^') != lumeran::Bytes::npos};
}

// The first question of unit u that `wanted` accepts, 0 for none.
template <class F>
std::int32_t FindInUnit(int u, F wanted) {
  const lumeran::Globals& g = lumeran::G();
  std::int32_t base = 0;
  for (int k = 1; k < u; ++k) base += g.GroupCount[static_cast<std::size_t>(k)];
  for (std::int32_t k = 1; k <= g.GroupCount[static_cast<std::size_t>(u)]; ++k)
    if (wanted(Read(base + k))) return base + k;
  return 0;
}

// Shows question `from` of a unit exercise, then times <Next> to question q.
double TimeNext(int unit, std::int32_t from, std::int32_t q) {
  lumeran::Globals& g = lumeran::G();
  g.Unit = unit;
  g.CurSection = unit + 9;
  g.QList[1] = static_cast<std::int16_t>(from);
  g.QList[2] = static_cast<std::int16_t>(q);
  g.QCount = 2;
  g.QPos = 0;
  g.NavDir = 0;
  lumeran::ShowQuestion();
  g.NavDir = 0;
  const auto t0 = Stopwatch::now();
  lumeran::ShowQuestion();
  return benchsupport::LaidOutMs(t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::optional<fs::path> folder = benchsupport::DataFolder(argc, argv, kNeeded);
  if (!folder) return 0;
  const fs::path& data = *folder;
  const int runs = benchsupport::Runs(argc, argv, 15);
  testsupport::ProgramEnv env;
  benchsupport::CopyFolder(data, env.dir().path());
  benchsupport::PrepareWindow({&lumeran::E().RVP1, &lumeran::E().RVP2, &lumeran::E().RDT, &lumeran::E().RABCD,
                               &lumeran::E().Rsai, &lumeran::E().Rxep, &lumeran::E().RHDBT});
  lumeran::OpenDataFiles();
  lumeran::LoadExerciseCounts();
  lumeran::LoadVanPham();  // the titles the references name
  lumeran::Globals& g = lumeran::G();
  lumeran::FormE& e = lumeran::E();

  const std::int32_t fill = FindInUnit(5, [](Facts f) { return f.kind == '4' || f.kind == '5'; });
  const std::int32_t choice = FindInUnit(5, [](Facts f) { return f.kind == '1'; });
  const std::int32_t error = FindInUnit(5, [](Facts f) { return f.kind == '2'; });
  const std::int32_t listed = FindInUnit(2, [](Facts f) { return (f.kind == '4' || f.kind == '5') && !f.sections; });
  if (!fill || !choice || !error || !listed) {
    std::printf("SKIPPED: the data lack a question of each kind in unit 5, or a unit 2 fill-in without sections\n");
    return 0;
  }
  std::printf("data: %s   runs: %d   questions: fill-in %d, choice %d, error %d, unit 2 fill-in %d\n", data.c_str(),
              runs, fill, choice, error, listed);

  std::vector<double> next_fill, next_choice, next_error, check, hint;
  int refs = 0;
  for (int i = 0; i < runs; ++i) {
    next_fill.push_back(TimeNext(5, error, fill));
    next_choice.push_back(TimeNext(5, fill, choice));
    next_error.push_back(TimeNext(5, choice, error));

    TimeNext(5, choice, fill);
    auto t0 = Stopwatch::now();
    lumeran::CheckFillIn(e.RDT);
    check.push_back(benchsupport::LaidOutMs(t0));

    TimeNext(2, fill, listed);
    lumeran::SetAnswersShown(true);
    g.MouseX = 300;
    g.MouseY = 600;
    g.HintRefCount = 0;
    const std::int32_t pos = g.Blanks[1].Start + 1;
    t0 = Stopwatch::now();
    lumeran::HoverBlank(pos, e.RDT);
    hint.push_back(benchsupport::LaidOutMs(t0));
    refs = g.HintRefCount;
    lumeran::UnhighlightWord(e.RDT);
  }
  std::printf("the unit 2 blank's hint lists %d references, %d lines in the box\n", refs,
              e.RHDBT.GetLineFromChar(e.RHDBT.Length()) + 1);
  benchsupport::PrintMs("<Next> to a fill-in question in RDT", next_fill, "under 50 ms");
  benchsupport::PrintMs("<Next> to a multiple-choice question in RABCD", next_choice, "under 50 ms");
  benchsupport::PrintMs("<Next> to a find-the-error question in Rsai", next_error, "under 50 ms");
  benchsupport::PrintMs("CheckFillIn (Enter grades the fill-in)", check, "under 50 ms");
  benchsupport::PrintMs("HoverBlank: a unit 2 blank's hint with its references", hint, "under 50 ms");
  return 0;
}
