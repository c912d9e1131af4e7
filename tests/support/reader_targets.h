// The readers of outside data, each driven through the program's own entry
// points on a tutor started in a copy of the sample folder, with the checks
// that hold for any bytes in its files: no crash, no hang, no growth beyond a
// bound set by the input's size, and the results our readers promise for bad
// data (a text ends at the end of its file, a record past the end reads as 0,
// a recording that cannot be decoded leaves the device stopped and closed, a
// document that is not RTF is refused with a clear error).
//
// The unit tests run a few hundred mutated inputs through each reader; the
// sanitizer runs of bench/fuzz_readers.sh run a million.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/mutator.h"

#include "support/program_env.h"

namespace testsupport {

// A tutor whose folder holds a copy of the sample and whose Main has run.
class SampleTutor : public ProgramEnv {
 public:
  SampleTutor();
};

// One file of the folder a reader reads, with what a mutation may know of
// its format.
struct ReaderInput {
  std::string file;
  FileShape shape;
};

class ReaderTarget {
 public:
  ReaderTarget(std::string name, SampleTutor& tutor, std::vector<ReaderInput> inputs);
  virtual ~ReaderTarget() = default;
  ReaderTarget(const ReaderTarget&) = delete;
  ReaderTarget& operator=(const ReaderTarget&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<ReaderInput>& inputs() const { return inputs_; }
  const ReaderInput& Input(const std::string& file) const;
  // The sample's bytes of one of the inputs.
  const std::string& Original(const std::string& file) const;

  // Puts the given bytes into the folder in place of the named files (every
  // other input back as the sample has it), runs the reader and checks what
  // it did. Returns the first fault found, or "" when the reader behaved
  // soundly.
  //
  // A PlatformError (or the program's End) is the program's own report of a
  // file it cannot use, which the loaders give where the program ends with
  // an error report; it counts as sound for the readers that may give it
  // (see reported()). Any other exception is a fault.
  std::string Run(const std::map<std::string, std::string>& files);
  // How many inputs so far ended with the program's own error report.
  long long reported() const { return reported_; }
  const std::string& last_report() const { return last_report_; }

 protected:
  virtual std::string Feed() = 0;
  // The readers below the program (record files, the line reader, the read
  // loop) read any bytes without an error.
  virtual bool MayReport() const { return true; }
  // The bytes of an input as the folder holds them now.
  const std::string& Current(const std::string& file) const { return current_.at(file); }
  SampleTutor& tutor_;

 private:
  std::string name_;
  std::vector<ReaderInput> inputs_;
  std::map<std::string, std::string> original_;
  std::map<std::string, std::string> current_;
  long long reported_ = 0;
  std::string last_report_;
};

// The readers: "coded store", "reading lists", "dictionaries", "wave",
// "wave table", "settings", "record files", "line reader", "rtf",
// "structure topics", "listening", "word list", "question store".
std::vector<std::string> ReaderTargetNames();
std::unique_ptr<ReaderTarget> MakeReaderTarget(const std::string& name, SampleTutor& tutor);

// One input of a reader made from a seed: the mutated files (one or, now and
// then, two of the reader's inputs).
std::map<std::string, std::string> MutatedInput(const ReaderTarget& target, std::uint64_t seed,
                                                const std::vector<Edit>& kinds = {}, const std::string& only_file = {});

// The inputs made from seeds first_seed, first_seed + 1, ... run through a
// reader in turn.
struct MutationRun {
  long long inputs = 0;
  long long reported = 0;           // refused with the program's own error
  std::vector<std::string> faults;  // "seed N: what the reader did", the first few
  long long changed = 0;            // inputs whose bytes differ from the sample's
};
MutationRun RunMutations(ReaderTarget& target, std::uint64_t first_seed, int count);

// The suites' check of one reader: on a fresh tutor the sample itself reads
// soundly and without an error, then `count` mutated inputs from
// `first_seed` all read soundly (an error report of the program's own
// counts as sound where the reader may give one).
void ExpectReaderSurvivesMutations(const std::string& reader, std::uint64_t first_seed, int count);

}  // namespace testsupport
