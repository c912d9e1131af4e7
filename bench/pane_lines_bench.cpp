// Benchmark of the headword pane's line engine: loading a list of 385,082
// headwords through FileName, and far caret jumps with the repaint of the
// view that follows them.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
// Usage: bench_pane_lines_bench [load runs] [jumps]
//
// The program has its own main: the test support library it is linked with
// also holds one, but a static library's member is only linked in when a
// symbol is missing, and main is not.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/form.h"
#include "platform/pane.h"
#include "platform/runtime.h"

namespace {

using Stopwatch = std::chrono::steady_clock;
constexpr int kHeadwords = 385082;

double Ms(Stopwatch::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Stats {
  double median, mean, min, max;
};

Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, sum / static_cast<double>(n), v.front(), v.back()};
}

void Print(const char* what, const Stats& s, const char* unit, double scale = 1.0) {
  std::printf("%-44s median %9.3f %s   mean %9.3f   min %9.3f   max %9.3f\n", what, s.median * scale, unit,
              s.mean * scale, s.min * scale, s.max * scale);
}

// Counts the paints of the view, to show that each jump was really drawn.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_FONT_DPI", "96", 0);
  QApplication app(argc, argv);
  const int load_runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const int jumps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;

  using namespace platform;
  Runtime::Options options;
  options.testing = true;
  options.loop_dispatch = false;
  Runtime runtime(options, std::make_unique<RealClock>());
  Form form("E");
  runtime.SetMainForm(&form);
  form.Move(0, 0, 1024 * kTwipsPerPixel, 768 * kTwipsPerPixel);
  form.Show();
  std::unique_ptr<RichTextBox> pane = RichTextBox::Create(form, "RTD", RichTextBox::Engine::kLines);
  pane->SetFontName("x1");
  pane->SetFontSize(12);
  pane->SetFontBold(true);
  pane->SetScrollBars(2);
  // The central text area of a 1024 x 768 screen.
  pane->Move(1843, 1118, 11674, 8939);
  pane->SetVisible(true);
  pane->SetFocus();
  QApplication::processEvents();

  // Headwords of 2 to 14 letters, sorted like the real list.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> len(2, 14), letter(0, 25);
  std::vector<std::string> words(kHeadwords);
  for (auto& w : words) {
    const int n = len(rng);
    for (int k = 0; k < n; ++k) w += static_cast<char>('a' + letter(rng));
  }
  std::sort(words.begin(), words.end());
  std::vector<int> starts;
  starts.reserve(words.size() + 1);
  std::string file;
  int pos = 0;
  for (const auto& w : words) {
    starts.push_back(pos);
    pos += static_cast<int>(w.size()) + 1;
    file += w;
    file += "\r\n";
  }
  starts.push_back(pos);

  char tmpl[] = "/tmp/pane_lines_bench_XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path dir = tmpl;
  std::ofstream(dir / "datatu.txt", std::ios::binary) << file;
  const Bytes program_path = dir.string() + "\\datatu.txt";
  std::printf("%d headwords, file %zu bytes, pane text %d bytes\n", kHeadwords, file.size(), pos);

  // ---- load ----
  std::vector<double> load_ms, set_text_ms;
  pane->SetFileName(program_path);  // warm the file cache
  for (int i = 0; i < load_runs; ++i) {
    const auto t0 = Stopwatch::now();
    pane->SetFileName(program_path);
    load_ms.push_back(Ms(Stopwatch::now() - t0));
  }
  const Bytes text = pane->Text();
  if (static_cast<int>(text.size()) != pos || pane->GetLineFromChar(pos) != kHeadwords) {
    std::fprintf(stderr, "the loaded text does not match the file\n");
    return 1;
  }
  for (int i = 0; i < load_runs; ++i) {
    const auto t0 = Stopwatch::now();
    pane->SetText(text);
    set_text_ms.push_back(Ms(Stopwatch::now() - t0));
  }
  Print("load through FileName", Summarise(load_ms), "ms");
  Print("  of which SetText (line table)", Summarise(set_text_ms), "ms");

  // ---- far jumps ----
  auto* area = qobject_cast<QAbstractScrollArea*>(pane->widget());
  PaintCounter counter;
  area->viewport()->installEventFilter(&counter);
  std::uniform_int_distribution<int> line(0, kHeadwords - 1);
  std::vector<double> jump_us, program_us, caret_us;
  for (int i = 0; i < jumps; ++i) {
    const int n = line(rng);
    const auto t0 = Stopwatch::now();
    pane->SetSelStart(starts[static_cast<std::size_t>(n)]);
    caret_us.push_back(Ms(Stopwatch::now() - t0) * 1000.0);
  }
  QApplication::processEvents();
  jump_us.reserve(static_cast<std::size_t>(jumps));
  long long checksum = 0;
  const int paints_before = counter.paints;
  for (int i = 0; i < jumps; ++i) {
    const int n = line(rng);
    const auto t0 = Stopwatch::now();
    pane->SetSelStart(starts[static_cast<std::size_t>(n)]);
    area->viewport()->repaint();
    jump_us.push_back(Ms(Stopwatch::now() - t0) * 1000.0);
    checksum += pane->FirstVisibleLine();
  }
  const int single_paints = counter.paints - paints_before;
  // The program's sequence for one typed key: caret to 0, to line n + 10,
  // to line n, then the highlight of line n.
  for (int i = 0; i < jumps; ++i) {
    const int n = line(rng);
    const auto t0 = Stopwatch::now();
    pane->SetSelStart(0);
    pane->SetSelStart(starts[static_cast<std::size_t>(std::min(n + 10, kHeadwords))]);
    pane->SetSelStart(starts[static_cast<std::size_t>(n)]);
    pane->SetSelLength(static_cast<int>(words[static_cast<std::size_t>(n)].size()));
    area->viewport()->repaint();
    program_us.push_back(Ms(Stopwatch::now() - t0) * 1000.0);
    checksum += pane->FirstVisibleLine();
  }
  Print("far jump: SetSelStart alone", Summarise(caret_us), "us");
  Print("far jump: SetSelStart + repaint", Summarise(jump_us), "us");
  Print("typed key: 0, n+10, n, SelLength + repaint", Summarise(program_us), "us");
  std::printf("paints seen: %d for %d repainted single jumps; lines in view %d (checksum %lld)\n", single_paints,
              jumps, area->viewport()->height() / std::max(1, static_cast<int>(std::lround(
                  pane->CharToPixel(starts[1]).y() - pane->CharToPixel(starts[0]).y()))), checksum);

  pane.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
