// The long robustness run of the readers of outside data: each reader (see
// tests/support/reader_targets.h) is fed many mutated copies of the sample
// folder's files through the program's own entry points, on a tutor started
// in a temporary copy of the sample. Run by bench/fuzz_readers.sh, which
// builds this program with AddressSanitizer and UndefinedBehaviorSanitizer.
//
// Usage: bench_fuzz_readers [options] [reader ...]
//   --inputs N      inputs per reader (default 1000000)
//   --start I       first input number (default 0); input i is made from
//                   seed --seed + i, so any input can be made again
//   --seed S        base seed (default 1)
//   --out DIR       where failing inputs are kept (default fuzz-out)
//   --seconds SEC   stop a reader after this long, whatever the inputs left
//                   (default: no limit)
//   --timeout SEC   an input that runs longer is a hang (default 20)
//   --memory-mb M   an input whose live heap grows by more than M MiB plus
//                   64 times its bytes is unbounded growth (default 256;
//                   measured only under the sanitizers' allocator)
//   --fresh-every K a fresh tutor every K inputs (default 20000)
//   --list          prints the readers' names, one a line, and ends
//   --replay DIR    runs the input kept in DIR (one file per mutated data
//                   file, named as in the folder, "/" as "%") once and prints
//                   what the reader did
// Readers default to all of them. Prints one line per reader:
//   reader  inputs  faults  hangs  growth  seconds  peak-growth
// and keeps each failing input in DIR/<reader>/<kind>-<input number>/.
// A crash or hang ends the process (after keeping the input and writing
// DIR/<reader>/stopped-at, which the script reads to go on after it).
#include <QApplication>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/reader_targets.h"

#if defined(__SANITIZE_ADDRESS__)
#define LUMERAN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMERAN_SANITIZED 1
#endif
#endif

#ifdef LUMERAN_SANITIZED
#include <sanitizer/common_interface_defs.h>
// The sanitizers' allocator interface (GCC ships no header for it; the
// runtime has the functions).
extern "C" {
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
}
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  long long inputs = 1000000;
  long long start = 0;
  std::uint64_t seed = 1;
  std::string out = "fuzz-out";
  int timeout_s = 20;
  double seconds = 0;
  long long memory_mb = 256;
  long long fresh_every = 20000;
  std::string replay;
  std::vector<std::string> readers;
};

// ---- the input on trial, kept where a crash handler can write it ------------------

// The folder for the input on trial and the files to write there, prepared
// before the input runs so that a dying process only has to write bytes.
struct Pending {
  std::string folder;
  std::vector<std::pair<std::string, std::string>> files;  // path, bytes
  std::string stopped_at;                                   // path of stopped-at
  std::string number;
};
Pending g_pending;
std::atomic<bool> g_running{false};
std::atomic<long long> g_started_ms{0};

void WriteRaw(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  ::close(fd);
}

// Keeps the input on trial (as the kind of failure) and records where the
// run stopped. Only system calls: it runs in a dying process.
void KeepPending(const char* kind) {
  if (!g_running.load()) return;
  const std::string folder = g_pending.folder + "/" + kind + "-" + g_pending.number;
  ::mkdir(folder.c_str(), 0755);
  for (const auto& [name, bytes] : g_pending.files) WriteRaw(folder + "/" + name, bytes);
  WriteRaw(g_pending.stopped_at, g_pending.number + " " + kind + "\n");
}

[[maybe_unused]] void OnSanitizerDeath() { KeepPending("crash"); }

void OnFatalSignal(int sig) {
  KeepPending("crash");
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// ---- the heap, measured through the sanitizers' allocator -------------------------

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

#ifdef LUMERAN_SANITIZED
extern "C" void OnMalloc(const volatile void*, std::size_t size) {
  const long long now = g_live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}
extern "C" void OnFree(const volatile void* p) {
  g_live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)));
}
#endif

std::string SafeName(const std::string& file) {
  std::string s = file;
  for (char& c : s)
    if (c == '/') c = '%';
  return s;
}

std::string FolderName(const std::string& reader) {
  std::string s = reader;
  for (char& c : s)
    if (c == ' ') c = '-';
  return s;
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

struct Tally {
  long long inputs = 0, faults = 0, growth = 0, reported = 0;
  std::string last_report;
  long long peak_growth = 0;
  double seconds = 0;
  std::map<std::string, long long> fault_kinds;
};

void Keep(const std::string& folder, const std::map<std::string, std::string>& files, const std::string& note) {
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files) WriteRaw(folder + "/" + SafeName(name), bytes);
  WriteRaw(folder + "/what.txt", note + "\n");
}

Tally RunReader(const std::string& reader, const Options& o) {
  Tally t;
  const std::string folder = o.out + "/" + FolderName(reader);
  fs::create_directories(folder);
  std::unique_ptr<testsupport::SampleTutor> tutor;
  std::unique_ptr<testsupport::ReaderTarget> target;
  const auto began = Clock::now();
  for (long long i = o.start; i < o.start + o.inputs; ++i) {
    if (o.seconds > 0 && std::chrono::duration<double>(Clock::now() - began).count() > o.seconds) break;
    if (!target || (i - o.start) % o.fresh_every == 0) {
      if (target) t.reported += target->reported();
      target.reset();
      tutor.reset();
      tutor = std::make_unique<testsupport::SampleTutor>();
      target = testsupport::MakeReaderTarget(reader, *tutor);
    }
    const std::map<std::string, std::string> files = testsupport::MutatedInput(*target, o.seed + static_cast<std::uint64_t>(i));
    long long bytes = 0;
    g_pending.folder = folder;
    g_pending.stopped_at = folder + "/stopped-at";
    g_pending.number = std::to_string(i);
    g_pending.files.clear();
    for (const auto& [name, data] : files) {
      g_pending.files.emplace_back(SafeName(name), data);
      bytes += static_cast<long long>(data.size());
    }
    const long long live_before = g_live.load();
    g_peak.store(live_before);
    g_started_ms.store(NowMs());
    g_running.store(true);
    const std::string fault = target->Run(files);
    g_running.store(false);
    ++t.inputs;
    const long long grew = g_peak.load() - live_before;
    t.peak_growth = std::max(t.peak_growth, grew);
    if (grew > o.memory_mb * 1024 * 1024 + 64 * bytes) {
      ++t.growth;
      Keep(folder + "/growth-" + std::to_string(i), files,
           "live heap grew by " + std::to_string(grew) + " bytes for " + std::to_string(bytes) + " input bytes");
    }
    if (!fault.empty()) {
      ++t.faults;
      const std::string kind = fault.substr(0, 120);
      if (t.fault_kinds[kind]++ < 3) Keep(folder + "/fault-" + std::to_string(i), files, fault);
    }
    if ((i + 1) % 10000 == 0) {
      std::fprintf(stderr, "%s: %lld inputs, %lld faults, %.0f s\n", reader.c_str(), i + 1 - o.start, t.faults,
                   std::chrono::duration<double>(Clock::now() - began).count());
      WriteRaw(folder + "/progress", std::to_string(i + 1) + "\n");
    }
  }
  t.reported += target ? target->reported() : 0;
  t.last_report = target ? target->last_report() : "";
  target.reset();
  tutor.reset();
  t.seconds = std::chrono::duration<double>(Clock::now() - began).count();
  // For the script, which adds up the runs of a reader around its crashes.
  WriteRaw(folder + "/summary", std::to_string(t.inputs) + " " + std::to_string(t.faults) + " " +
                                    std::to_string(t.growth) + " " + std::to_string(t.peak_growth) + " " + std::to_string(t.reported) + "\n");
  return t;
}

int Replay(const std::string& reader, const std::string& given) {
  // The tutor works in a folder of its own: the path is taken before.
  const fs::path dir = fs::absolute(given);
  testsupport::SampleTutor tutor;
  auto target = testsupport::MakeReaderTarget(reader, tutor);
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name == "what.txt") continue;
    for (char& c : name)
      if (c == '%') c = '/';
    std::ifstream in(e.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto began = Clock::now();
  const std::string fault = target->Run(files);
  const std::string sound = target->reported() ? "refused with the program's own error: " + target->last_report() : "sound";
  std::printf("%s: %s (%.3f s)\n", reader.c_str(), fault.empty() ? sound.c_str() : fault.c_str(),
              std::chrono::duration<double>(Clock::now() - began).count());
  return fault.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_FONT_DPI", "96", 0);
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--inputs") o.inputs = std::stoll(value());
    else if (a == "--start") o.start = std::stoll(value());
    else if (a == "--seed") o.seed = std::stoull(value());
    else if (a == "--out") o.out = value();
    else if (a == "--timeout") o.timeout_s = std::stoi(value());
    else if (a == "--seconds") o.seconds = std::stod(value());
    else if (a == "--memory-mb") o.memory_mb = std::stoll(value());
    else if (a == "--fresh-every") o.fresh_every = std::max(1LL, std::stoll(value()));
    else if (a == "--replay") o.replay = value();
    else if (a == "--list") {
      for (const std::string& name : testsupport::ReaderTargetNames()) std::printf("%s\n", name.c_str());
      return 0;
    }
    else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    } else {
      o.readers.push_back(a);
    }
  }
  if (o.readers.empty()) o.readers = testsupport::ReaderTargetNames();
  o.out = fs::absolute(o.out).string();
  // Qt's warnings about odd fonts and sizes in damaged documents are not
  // faults; they would drown the report.
  qputenv("QT_LOGGING_RULES", "*.warning=false");
  QApplication app(argc, argv);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

  if (!o.replay.empty()) return Replay(o.readers.front(), o.replay);

#ifdef LUMERAN_SANITIZED
  __sanitizer_set_death_callback(OnSanitizerDeath);
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
  for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(sig, OnFatalSignal);

  // A watchdog: an input that runs longer than the timeout is a hang.
  std::thread([timeout_ms = o.timeout_s * 1000LL] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (g_running.load() && NowMs() - g_started_ms.load() > timeout_ms) {
        KeepPending("hang");
        std::fprintf(stderr, "hang: input %s ran longer than %lld ms\n", g_pending.number.c_str(), timeout_ms);
        std::_Exit(3);
      }
    }
  }).detach();

  std::printf("%-18s %9s %7s %6s %7s %9s %12s\n", "reader", "inputs", "faults", "hangs", "growth", "seconds",
              "peak-growth");
  int status = 0;
  for (const std::string& reader : o.readers) {
    const Tally t = RunReader(reader, o);
    std::printf("%-18s %9lld %7lld %6d %7lld %9.1f %12lld\n", reader.c_str(), t.inputs, t.faults, 0, t.growth,
                t.seconds, t.peak_growth);
    for (const auto& [kind, n] : t.fault_kinds) std::printf("    %6lld x %s\n", n, kind.c_str());
    if (t.reported)
      std::printf("    %6lld inputs refused with the program's own error report (the last: %s)\n", t.reported,
                  t.last_report.c_str());
    std::fflush(stdout);
    if (t.faults || t.growth) status = 1;
  }
  return status;
}
