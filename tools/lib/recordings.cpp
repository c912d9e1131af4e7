/*
 * Builds the segment table DataS and the waves sound/1.wav to sound/9.wav from the sources
 * sound/N.txt, which say how each recording is made (spoken reading-entry sentences, tones, a
 * given wave file, or missing) and, where not generated, its boundaries. Parse fills recordings_
 * in number order, Validate then makes the samples and bounds (and does nothing unless all
 * recordings parsed), Write puts them out and Check reads them back. DataS is a run of 4-byte
 * little-endian records: each entry is a record 1 followed by its boundaries, and
 * ReadSegmentBounds finds entry n by counting those 1 records. CheckFolder and Dump work on a
 * built folder alone, without sources.
 */
#include "lib/recordings.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "lib/lesson_corpora.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/speech.h"
#include "platform/wave.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Spoken lessons: a little slower than the synthesiser's normal rate, and a
// pause after every sentence that belongs to its segment.
constexpr int kSpokenWordsPerMinute = 150;
// Added as silence after each spoken sentence. The boundary is taken after the pause, so a segment
// ends with it.
constexpr long kPauseMs = 400;
// Without speech, a sentence lasts this long per character (at least the
// minimum), so that the segments still follow the text.
constexpr long kToneMsPerChar = 65;
// A 10-character sentence gives 650 ms, raised to 900; a 20-character one gives 1,300 ms.
constexpr long kToneMinMs = 900;

std::string Num(long long n) { return std::to_string(n); }

std::string WaveName(int n) { return "sound/" + std::to_string(n) + ".wav"; }
std::string SourceName(int n) { return "sound/" + std::to_string(n) + ".txt"; }

// Truncating division done in long long, so samples times 1000 cannot overflow 32 bits; 22,050
// samples at 22,050 Hz give 1,000 ms.
std::int32_t MsOf(std::size_t samples, int rate) {
  return static_cast<std::int32_t>(static_cast<long long>(samples) * 1000 / rate);
}

// Deleter that lets unique_ptr close the SNDFILE on every return path.
struct CloseSnd {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

// libsndfile reading from bytes in memory.
struct MemoryFile {
  // Borrowed bytes; they must outlive the SNDFILE that reads them.
  const std::string* data;
  // Current read position; MemSeek keeps it within 0 to the data size.
  sf_count_t pos = 0;
};
sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data->size()); }
// Any whence other than SEEK_SET or SEEK_CUR counts from the end. A target before the start or
// past the end is clamped to that edge.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(m->data->size());
  sf_count_t p = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : size + offset;
  m->pos = std::clamp<sf_count_t>(p, 0, size);
  return m->pos;
}
// Copies at most the bytes left, and returns 0 at the end of the data.
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::min<sf_count_t>(count, static_cast<sf_count_t>(m->data->size()) - m->pos);
  if (n <= 0) return 0;
  std::memcpy(ptr, m->data->data() + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return n;
}
// The memory source is read-only, so every write reports 0 bytes.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// A wave (any format libsndfile reads) as mono 16-bit samples.
std::optional<std::vector<std::int16_t>> DecodeWave(const std::string& bytes, int* rate, std::string* why) {
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  MemoryFile mem{&bytes};
  SF_INFO info{};
  std::unique_ptr<SNDFILE, CloseSnd> f(sf_open_virtual(&io, SFM_READ, &info, &mem));
  // With a null handle, sf_strerror gives the error of the last failed open.
  if (!f) {
    *why = sf_strerror(nullptr);
    return std::nullopt;
  }
  // Rejects files with no channel, no frames, or a rate below 8,000 Hz.
  if (info.channels < 1 || info.samplerate < 8000 || info.frames <= 0) {
    *why = "no samples, or an unusable rate or channel count";
    return std::nullopt;
  }
  // One interleaved buffer of frames times channels samples.
  std::vector<short> frames(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t got = sf_readf_short(f.get(), frames.data(), info.frames);
  // Sized to the frames actually read, so a short read drops the missing frames.
  std::vector<std::int16_t> mono(static_cast<std::size_t>(got));
  for (sf_count_t i = 0; i < got; ++i) {
    long sum = 0;
    // Channels are averaged in a long so the sum cannot overflow a short: left 1000 and right -200
    // give 400.
    for (int c = 0; c < info.channels; ++c) sum += frames[static_cast<std::size_t>(i * info.channels + c)];
    mono[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(sum / info.channels);
  }
  *rate = info.samplerate;
  return mono;
}

// Reads the rest of the line word by word. A word with trailing characters or a value of 0 or less
// clears *ok, but its value is still pushed ("12ms" pushes 12). *ok is never set true, so the
// caller must start it true.
std::vector<long> Numbers(std::istringstream& in, bool* ok) {
  std::vector<long> out;
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || v <= 0) *ok = false;
    out.push_back(v);
  }
  return out;
}

// One per source line kind: "gen espeak", "gen tone", "wav" and "missing".
enum class Kind { kEspeak, kTone, kWav, kMissing };

// One recording from its source to its output. tone_ms is used only by kTone and wav_rel only by
// kWav. bounds are either given in the source or generated, and samples and rate are set in
// Validate; rate keeps kWaveRate unless a decoded wave or the speech engine sets it.
struct Recording {
  int number = 0;
  std::string rel;
  Kind kind = Kind::kTone;
  // 0 when the line is absent; messages point at these lines.
  long kind_line = 0, bounds_line = 0;
  std::vector<long> tone_ms;
  std::string wav_rel;
  std::vector<std::int32_t> bounds;
  // Assembled:
  std::vector<std::int16_t> samples;
  int rate = kWaveRate;
  std::string made_by;  // for the report
};

// A boundary list's faults, as one message, or "".
std::string BoundFaults(const std::vector<std::int32_t>& b, long long duration_ms, bool has_wave) {
  if (b.empty()) return "no boundaries: the recording has no segment to play";
  if (b.size() > static_cast<std::size_t>(kMaxBoundaries))
    return Num(static_cast<long long>(b.size())) + " boundaries: the tutor loads at most " + Num(kMaxBoundaries);
  for (std::size_t k = 0; k < b.size(); ++k) {
    if (b[k] < 2)
      return "boundary " + Num(b[k]) + ": boundaries are 2 or more (a record of 1 opens the next recording)";
    if (k && b[k] <= b[k - 1]) return "boundaries must increase: " + Num(b[k]) + " follows " + Num(b[k - 1]);
  }
  if (has_wave && b.back() > duration_ms)
    return "the last boundary, " + Num(b.back()) + " ms, lies past the end of the recording (" + Num(duration_ms) +
           " ms)";
  return "";
}

class Recordings : public Corpus {
 public:
  std::string Name() const override { return "recordings"; }
  std::vector<std::string> OutputFiles() const override { return {"DataS"}; }
  // DataS plus the wave of each recording not marked missing.
  std::vector<std::string> WrittenFiles() const override {
    std::vector<std::string> files = {"DataS"};
    for (const Recording& r : recordings_)
      if (r.kind != Kind::kMissing) files.push_back(WaveName(r.number));
    return files;
  }
  // The waves of recordings marked missing, which Write does not produce.
  std::vector<std::string> StaleFiles() const override {
    std::vector<std::string> files;
    for (const Recording& r : recordings_)
      if (r.kind == Kind::kMissing) files.push_back(WaveName(r.number));
    return files;
  }
  bool HasSources(const SourceSet& s) const override {
    for (const std::string& rel : s.List())
      if (rel.rfind("sound/", 0) == 0) return true;
    return false;
  }

  void Parse(BuildContext& ctx) override {
    recordings_.clear();
    Diagnostics& d = ctx.diags();
    for (const std::string& rel : ctx.sources().List()) {
      // Keeps names with the "sound/" prefix, the ".txt" suffix and at least one character between
      // them (10 characters in all); the stem lies between them.
      if (rel.rfind("sound/", 0) != 0 || rel.size() < 10 || rel.compare(rel.size() - 4, 4, ".txt") != 0) continue;
      const std::string stem = rel.substr(6, rel.size() - 10);
      if (stem.find_first_not_of("0123456789") != std::string::npos) continue;
      const long n = std::strtol(stem.c_str(), nullptr, 10);
      // Rebuilding the name catches leading zeros: "sound/03.txt" gives 3, but SourceName(3) is
      // "sound/3.txt". Stems with other characters were skipped silently above.
      if (n < 1 || n > kRecordings || SourceName(static_cast<int>(n)) != rel)
        d.Error(ctx.At(rel),
                "recordings are numbered 1 to 9 (reading entries 400 to 408), written without "
                "leading zeros");
    }
    // A recording whose source is absent or fails ParseOne is left out of recordings_.
    for (int n = 1; n <= kRecordings; ++n) {
      Recording r;
      r.number = n;
      r.rel = SourceName(n);
      const std::optional<std::string> content = ctx.sources().Read(r.rel);
      if (!content) {
        d.Error(ctx.At(r.rel),
                "missing: the segment table needs an entry for each of the recordings 1 to 9 "
                "(write \"missing\" and its bounds for one without a wave file)");
        continue;
      }
      if (ParseOne(ctx, *content, r)) recordings_.push_back(std::move(r));
    }
  }

  void Validate(BuildContext& ctx) override {
    // Nothing is generated or checked unless every recording parsed.
    if (recordings_.size() != static_cast<std::size_t>(kRecordings)) return;
    const auto start = std::chrono::steady_clock::now();
    // Null when the reading list is not part of this build; then the sentence-count check is
    // skipped.
    const ListProduct* lessons = ctx.Shared<ListProduct>(kReadingProduct);
    Diagnostics& d = ctx.diags();
    for (Recording& r : recordings_) {
      // Recording n belongs to reading entry 399 + n (1 gives 400, 9 gives 408); the sources are
      // indexed from 0, hence entry - 1.
      const long entry = 399 + r.number;
      const LessonSource* lesson = lessons ? lessons->sources[static_cast<std::size_t>(entry - 1)] : nullptr;
      switch (r.kind) {
        case Kind::kEspeak:
          if (!lesson) {
            d.Error(ctx.At(r.rel, r.kind_line), "\"gen espeak\" speaks the sentences of reading entry " + Num(entry) +
                                                    ", and the reading list is not part of this build");
            continue;
          }
          Speak(ctx, r, *lesson);
          break;
        case Kind::kTone:
          // Bounds come from the tone lengths; ParseOne has already rejected a bounds line for a
          // generated kind.
          r.samples = ToneSegments(r.tone_ms, kWaveRate, &r.bounds);
          r.made_by = "tones";
          break;
        case Kind::kWav: {
          const std::optional<std::string> bytes = ctx.sources().Read(r.wav_rel);
          std::string why;
          std::optional<std::vector<std::int16_t>> samples;
          if (!bytes)
            why = "missing";
          else
            samples = DecodeWave(*bytes, &r.rate, &why);
          if (!samples) {
            d.Error(ctx.At(r.rel, r.kind_line), r.wav_rel + ": cannot be read as a wave file (" + why + ")");
            continue;
          }
          r.samples = std::move(*samples);
          r.made_by = r.wav_rel;
          break;
        }
        case Kind::kMissing:
          r.made_by = "no wave file (left out on purpose)";
          d.Warning(ctx.At(r.rel), WaveName(r.number) +
                                       " is left out on purpose: the tutor reports it missing and "
                                       "speaks entry " +
                                       Num(entry) + " instead");
          break;
      }
      // A missing recording has no samples, so its duration is 0; has_wave is false for it, so the
      // duration is not compared.
      const long long duration = MsOf(r.samples.size(), r.rate);
      const std::string faults = BoundFaults(r.bounds, duration, r.kind != Kind::kMissing);
      // For a generated recording there is no bounds line, so messages point at its kind line.
      const long line = r.bounds_line ? r.bounds_line : r.kind_line;
      if (!faults.empty()) d.Error(ctx.At(r.rel, line), faults);
      if (lessons) {
        const LessonTables& t = lessons->facts.tables[static_cast<std::size_t>(entry - 1)];
        // The title sentence has no segment. An entry of 6 sentences, title included, needs at
        // least 5 boundaries; more are accepted.
        const long need = t.Sentences() - 1;
        if (static_cast<long>(r.bounds.size()) < need)
          d.Error(ctx.At(r.rel, line), Num(static_cast<long long>(r.bounds.size())) + " segments for the " + Num(need) +
                                           " sentences after the title of reading entry " + Num(entry) +
                                           ": sentence k plays segment k - 1");
      }
    }
    // The time of the whole of Validate, speech included, reported by Check.
    generation_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  void Write(const fs::path& dir, BuildContext&) override {
    std::vector<std::vector<std::int32_t>> table;
    // DataS entries follow the order of recordings_.
    for (const Recording& r : recordings_) table.push_back(r.bounds);
    platform::WriteFileAtomically((dir / "DataS").string(), SegmentTableBytes(table));
    fs::create_directories(dir / "sound");
    for (const Recording& r : recordings_)
      if (r.kind != Kind::kMissing) WriteWave16(dir / WaveName(r.number), r.samples, r.rate);
  }

  void Check(const fs::path& dir, BuildContext& ctx) override {
    Diagnostics& d = ctx.diags();
    for (const Recording& r : recordings_) {
      // Each entry is read back by number and must equal the bounds exactly.
      const std::optional<std::vector<std::int32_t>> read = ReadSegmentBounds(dir / "DataS", r.number);
      if (!read || *read != r.bounds)
        d.Error({"DataS", 0}, "the entry of recording " + Num(r.number) + " does not read back as written");
      if (r.kind == Kind::kMissing) continue;
      const std::optional<WaveFacts> facts = ReadWaveFacts(dir / WaveName(r.number));
      // The wave must read back as WAV 16-bit PCM, mono, at the same rate and with the same frame
      // count.
      if (!facts || !facts->pcm16 || facts->channels != 1 || facts->rate != r.rate ||
          facts->frames != static_cast<long long>(r.samples.size()))
        d.Error({WaveName(r.number), 0}, "does not read back as the 16-bit mono samples written");
      // Then it is opened as the tutor opens it, and the last boundary must not exceed the length
      // the device reports.
      const long long length = TutorLengthMs(dir / WaveName(r.number));
      if (length < 0)
        d.Error({WaveName(r.number), 0}, "the tutor's wave device cannot open it");
      else if (!r.bounds.empty() && r.bounds.back() > length)
        d.Error({WaveName(r.number), 0}, "the tutor's wave device reads " + Num(length) +
                                             " ms, shorter than the last boundary " + Num(r.bounds.back()));
    }
    std::string line = "recordings: DataS with entries 1 to " + Num(static_cast<long long>(recordings_.size()));
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f s", generation_seconds_);
    line += " (made in " + std::string(secs) + ")";
    ctx.Report(line);
    for (const Recording& r : recordings_) {
      std::string l = "  " + WaveName(r.number) + " (entry " + Num(399 + r.number) + "): " + r.made_by + ", " +
                      Num(static_cast<long long>(r.bounds.size())) + " segments";
      if (r.kind != Kind::kMissing) l += ", " + Num(MsOf(r.samples.size(), r.rate)) + " ms";
      l += "; bounds";
      for (std::int32_t b : r.bounds) l += " " + Num(b);
      ctx.Report(l);
    }
  }

  void CheckFolder(const fs::path& dir, Diagnostics& diags) const override {
    // The lessons the recordings belong to, when the folder has the list.
    Diagnostics ignored;
    // Errors from reading the list are collected and dropped; when it cannot be read, the sentence
    // counts are not checked.
    const std::optional<ListStore> list = ReadListStore(dir, ReadingShape(), ignored);
    for (int n = 1; n <= kRecordings; ++n) {
      const std::optional<std::vector<std::int32_t>> b = ReadSegmentBounds(dir / "DataS", n);
      if (!b) {
        diags.Error({"DataS", 0}, "no entry for recording " + Num(n) + ": the table needs entries 1 to 9");
        continue;
      }
      const fs::path wave = dir / WaveName(n);
      // Stays 0 when the wave is absent; has_wave is false then, so the duration is not used.
      long long length = 0;
      const bool present = fs::exists(wave);
      if (!present) {
        diags.Warning({WaveName(n), 0},
                      "missing: the tutor reports it and speaks reading entry " + Num(399 + n) + " instead");
      } else {
        length = TutorLengthMs(wave);
        if (length < 0) diags.Error({WaveName(n), 0}, "the tutor's wave device cannot open it");
      }
      const std::string faults = BoundFaults(*b, length, present && length >= 0);
      if (!faults.empty()) diags.Error({"DataS", 0}, "recording " + Num(n) + ": " + faults);
      // Only when the index holds both record sets for every reading entry. Index 398 + n, counted
      // from 0, is record 399 + n, entry 399 + n's text.
      if (list && static_cast<long>(list->index.size()) >= 2 * ReadingShape().entries) {
        const LessonTables t =
            ReadLessonTables(LoopOverBytes(list->text), list->index[static_cast<std::size_t>(398 + n)]);
        if (static_cast<long>(b->size()) < t.Sentences() - 1)
          diags.Error({"DataS", 0}, "recording " + Num(n) + ": " + Num(static_cast<long long>(b->size())) +
                                        " segments for the " + Num(t.Sentences() - 1) +
                                        " sentences after the title of reading entry " + Num(399 + n));
      }
    }
  }

  std::vector<std::string> Dump(const fs::path& dir, const fs::path& out, Diagnostics& diags) const override {
    std::vector<std::string> written;
    fs::create_directories(out / "sound");
    // Walks the entries from 1 until no n-th entry exists. Each becomes a source that Parse
    // accepts: "wav N.wav" plus its bounds when the wave exists (generated ones included, since
    // their bounds are now fixed), otherwise "missing". A failed copy is reported, but its source
    // is still written.
    for (int n = 1;; ++n) {
      const std::optional<std::vector<std::int32_t>> b = ReadSegmentBounds(dir / "DataS", n);
      if (!b) break;
      std::string text;
      if (fs::exists(dir / WaveName(n))) {
        std::error_code ec;
        fs::copy_file(dir / WaveName(n), out / WaveName(n), fs::copy_options::overwrite_existing, ec);
        if (ec) diags.Error({WaveName(n), 0}, "cannot be copied: " + ec.message());
        text = "wav " + std::to_string(n) + ".wav\n";
        written.push_back(WaveName(n));
      } else {
        text = "missing\n";
      }
      text += "bounds";
      for (std::int32_t v : *b) text += " " + Num(v);
      text += "\n";
      platform::WriteFileAtomically((out / SourceName(n)).string(), text);
      written.push_back(SourceName(n));
    }
    return written;
  }

 private:
  // Succeeds only when no new error was reported. CRs at line ends are stripped, and blank and
  // "#!" lines are skipped. A second kind line is an error, but the last one still sets the kind.
  bool ParseOne(BuildContext& ctx, const std::string& content, Recording& r) {
    Diagnostics& d = ctx.diags();
    const std::size_t before = d.errors().size();
    std::istringstream lines(content);
    std::string line;
    bool have_kind = false;
    for (long no = 1; std::getline(lines, line); ++no) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("#!", 0) == 0 || line.find_first_not_of(" \t") == std::string::npos) continue;
      std::istringstream in(line);
      std::string word;
      in >> word;
      const Location at = ctx.At(r.rel, no);
      auto kind = [&](Kind k) {
        if (have_kind) d.Error(at, "one of \"gen espeak\", \"gen tone\", \"wav\" or \"missing\" per recording");
        have_kind = true;
        r.kind = k;
        r.kind_line = no;
      };
      if (word == "gen") {
        std::string what;
        in >> what;
        if (what == "espeak") {
          kind(Kind::kEspeak);
          std::string rest;
          if (in >> rest) d.Error(at, "\"gen espeak\" takes nothing after it");
        } else if (what == "tone") {
          kind(Kind::kTone);
          bool ok = true;
          r.tone_ms = Numbers(in, &ok);
          if (!ok || r.tone_ms.empty()) d.Error(at, "\"gen tone\" takes the length of each segment, in milliseconds");
        } else {
          d.Error(at, "\"gen\" takes \"espeak\" or \"tone <ms> ...\"");
        }
      } else if (word == "wav") {
        kind(Kind::kWav);
        std::string file;
        // Rejecting ".." keeps the name inside sound/. wav_rel is still set after an error.
        if (!(in >> file) || file.find("..") != std::string::npos)
          d.Error(at, "\"wav\" takes the name of a wave file in sound/");
        r.wav_rel = "sound/" + file;
      } else if (word == "missing") {
        kind(Kind::kMissing);
      } else if (word == "bounds") {
        // A second bounds line is reported, and its values are still appended.
        if (r.bounds_line) d.Error(at, "a second \"bounds\" line");
        r.bounds_line = no;
        bool ok = true;
        for (long v : Numbers(in, &ok)) r.bounds.push_back(static_cast<std::int32_t>(v));
        if (!ok) d.Error(at, "\"bounds\" takes the segment boundaries, whole milliseconds above 0");
      } else {
        d.Error(at,
                "a line is \"gen espeak\", \"gen tone <ms> ...\", \"wav <file>\", \"missing\" or "
                "\"bounds <ms> ...\"");
      }
    }
    if (!have_kind)
      d.Error(ctx.At(r.rel),
              "say how the recording is made: \"gen espeak\", \"gen tone <ms> ...\", "
              "\"wav <file>\" or \"missing\"");
    // Generated kinds make their own bounds, so a bounds line is an error for them; "wav" and
    // "missing" must have one.
    const bool generated = r.kind == Kind::kEspeak || r.kind == Kind::kTone;
    if (have_kind && generated && r.bounds_line)
      d.Error(ctx.At(r.rel, r.bounds_line), "a generated recording's boundaries come from its segments");
    if (have_kind && !generated && !r.bounds_line)
      d.Error(ctx.At(r.rel, r.kind_line), "give the boundaries: \"bounds <ms> ...\"");
    return d.errors().size() == before;
  }

  // Sentences are converted from X1 to UTF-8, with "|" turned into spaces. Without the speech
  // option or a working engine, each sentence becomes a tone of its length, and the warning is
  // given once per run.
  void Speak(BuildContext& ctx, Recording& r, const LessonSource& lesson) {
    std::vector<std::string> sentences;
    for (const LessonSentence& s : lesson.sentences) {
      std::string text = platform::codepage::X1ToUtf8(s.text);
      for (char& c : text)
        if (c == '|') c = ' ';
      sentences.push_back(text);
    }
    const bool speech = ctx.options().speech && engine_.Initialize();
    if (!speech) {
      if (ctx.options().speech && !warned_no_speech_) {
        ctx.diags().Warning(ctx.At(r.rel, r.kind_line),
                            "espeak-ng cannot start (is the Debian package "
                            "espeak-ng-data installed?): \"gen espeak\" recordings "
                            "are made of tones instead");
        warned_no_speech_ = true;
      }
      std::vector<long> ms;
      for (const std::string& s : sentences)
        ms.push_back(std::max(kToneMinMs, static_cast<long>(s.size()) * kToneMsPerChar));
      r.samples = ToneSegments(ms, kWaveRate, &r.bounds);
      r.made_by = "tones in place of speech";
      return;
    }
    // The last voice is the default; a voice named "en-us" replaces it, and the last such match
    // wins.
    int voice = engine_.VoiceCount();
    for (int v = 1; v <= engine_.VoiceCount(); ++v)
      if (engine_.VoiceName(v) == "en-us") voice = v;
    r.rate = engine_.SampleRate();
    // Never set, so each sentence is synthesised to its end.
    const std::atomic<bool> cancel{false};
    // At 22,050 Hz this is 400 * 22050 / 1000 = 8,820 silent samples.
    const std::size_t pause = static_cast<std::size_t>(kPauseMs * r.rate / 1000);
    for (const std::string& s : sentences) {
      const std::vector<std::int16_t> spoken = engine_.Synthesize(s, voice, kSpokenWordsPerMinute, cancel);
      r.samples.insert(r.samples.end(), spoken.begin(), spoken.end());
      r.samples.insert(r.samples.end(), pause, 0);
      // The cumulative end of this sentence plus its pause. Every sentence, the title included,
      // gets a segment.
      r.bounds.push_back(MsOf(r.samples.size(), r.rate));
    }
    r.made_by = "espeak-ng, voice " + engine_.VoiceName(voice) + ", " + Num(kSpokenWordsPerMinute) + " words a minute";
  }

  // The length the tutor's wave device gives the file (-1 when it cannot
  // open it), on a silent output.
  static long long TutorLengthMs(const fs::path& wave) {
    // Opens the file in waiting mode, reads its length, and closes it again.
    platform::RealClock clock;
    const std::unique_ptr<platform::AudioOut> out = platform::AudioOut::Create(clock, false);
    platform::WaveDevice device(out->CreateChannel());
    device.SetDeviceType("WaveAudio");
    device.SetFileName(wave.string());
    device.SetWait(true);
    device.SetCommand("Open");
    const long long length = device.IsOpen() ? device.LengthMs() : -1;
    device.SetCommand("Close");
    return length;
  }

  // Filled by Parse, in number order, with the recordings that parsed.
  std::vector<Recording> recordings_;
  // Initialised in Speak and shared by all spoken recordings.
  platform::EspeakEngine engine_;
  bool warned_no_speech_ = false;
  double generation_seconds_ = 0;
};

}  // namespace

// Throws runtime_error when the file cannot be opened or not all samples are written; the file is
// closed on every return.
void WriteWave16(const fs::path& path, const std::vector<std::int16_t>& samples, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::unique_ptr<SNDFILE, CloseSnd> f(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!f) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
  const sf_count_t n = static_cast<sf_count_t>(samples.size());
  if (sf_write_short(f.get(), samples.data(), n) != n)
    throw std::runtime_error(path.string() + ": " + sf_strerror(f.get()));
}

// nullopt when libsndfile cannot open the file; pcm16 is set only for the WAV container with
// 16-bit PCM.
std::optional<WaveFacts> ReadWaveFacts(const fs::path& path) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, CloseSnd> f(sf_open(path.c_str(), SFM_READ, &info));
  if (!f) return std::nullopt;
  WaveFacts w;
  w.frames = info.frames;
  w.rate = info.samplerate;
  w.channels = info.channels;
  w.pcm16 =
      (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
  return w;
}

// Each segment is a sine at a quarter of full scale. Its frequency cycles through 330, 412.5, 495,
// 577.5 and 660 Hz and then repeats. Bounds are cumulative segment ends: {500, 700} at 22,050 Hz
// gives 11,025 and then 15,435 samples, so the bounds are 500 and 1,200.
std::vector<std::int16_t> ToneSegments(const std::vector<long>& segment_ms, int rate,
                                       std::vector<std::int32_t>* bounds) {
  std::vector<std::int16_t> out;
  if (bounds) bounds->clear();
  for (std::size_t k = 0; k < segment_ms.size(); ++k) {
    const std::size_t n = static_cast<std::size_t>(segment_ms[k] * rate / 1000);
    const double freq = 330.0 * (1.0 + 0.25 * static_cast<double>(k % 5));
    // A 10 ms fade (rate / 100 samples), at most half the segment.
    const std::size_t fade = std::min<std::size_t>(static_cast<std::size_t>(rate / 100), n / 2);
    for (std::size_t i = 0; i < n; ++i) {
      double gain = 0.25;
      if (i < fade) gain *= static_cast<double>(i) / static_cast<double>(fade);
      // The fade-out reaches 0 at the last sample, where n - i - 1 is 0.
      if (n - i <= fade) gain *= static_cast<double>(n - i - 1) / static_cast<double>(fade);
      out.push_back(static_cast<std::int16_t>(
          std::lround(32767.0 * gain * std::sin(2 * kPi * freq * static_cast<double>(i) / rate))));
    }
    if (bounds) bounds->push_back(MsOf(out.size(), rate));
  }
  return out;
}

// Each entry is a record 1 followed by its bounds, each 4 bytes little-endian, with no end marker:
// {{500}, {300, 800}} gives 1, 500, 1, 300, 800, 20 bytes in all.
std::string SegmentTableBytes(const std::vector<std::vector<std::int32_t>>& bounds) {
  std::string out;
  auto put = [&](std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) out += static_cast<char>((u >> (8 * b)) & 0xFF);
  };
  for (const auto& entry : bounds) {
    put(1);
    for (std::int32_t v : entry) put(v);
  }
  return out;
}

// Records are counted from 1. The scan passes the n-th record 1 and then collects the values above
// 1 until the next 1 or the end; 0 and negative values are skipped. It returns nullopt when the
// file is absent or has fewer than n entries, and an empty list for an entry without bounds.
std::optional<std::vector<std::int32_t>> ReadSegmentBounds(const fs::path& datas, int n) {
  if (!platform::FileExists(datas.string())) return std::nullopt;
  platform::RecordFile f;
  f.Open(datas.string(), 4);
  const long long records = f.LengthBytes() / 4;
  long long r = 1;
  int ones = 0;
  for (; r <= records && ones < n; ++r)
    if (f.GetLong(r) == 1) ++ones;
  if (ones < n) return std::nullopt;
  std::vector<std::int32_t> b;
  for (; r <= records; ++r) {
    const std::int32_t v = f.GetLong(r);
    if (v == 1) break;
    if (v > 1) b.push_back(v);
  }
  return b;
}

std::unique_ptr<Corpus> MakeRecordings() { return std::make_unique<Recordings>(); }

}  // namespace builder
