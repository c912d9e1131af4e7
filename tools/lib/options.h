// What a build is asked to do.
#pragma once

#include <filesystem>
#include <optional>

#include "lib/english.h"
#include "lib/sources.h"

namespace builder {

enum class Size {
  // Only what the sources hold: no English padding (unit-test fixtures).
  kTiny,
  // The counts the program is made for: 385,082 main headwords, 12,238
  // second headwords, filled with real English words.
  kFull,
};

struct BuildOptions {
  // The readable sources: a folder (data/sample), or files held in memory
  // (when set, source_dir is not read).
  std::filesystem::path source_dir;
  std::optional<SourceFiles> sources;
  // The data folder to fill. Files of other names in it are left alone.
  std::filesystem::path out_dir;
  Size size = Size::kFull;
  // When > 0, the main dictionary is filled with English words to this many
  // lines, whatever the size (tests of the padding without the full count).
  long pad_main_to = 0;
  // Build only the stores whose sources are present (fixtures); otherwise a
  // store without sources is an error.
  bool partial = false;
  // Skip the build when the stamp in out_dir records the same sources, word
  // lists, options and builder binary.
  bool if_changed = false;
  EnglishSources english;
  // Recordings that ask for speech are spoken with espeak-ng. Off, they are
  // made of tones, one per sentence, as they are (with a warning) when
  // espeak-ng's data is missing.
  bool speech = true;
  // The tutor's README, copied into the folder as README.md: the first start
  // in a folder tells the learner to read it there (empty: none copied).
  std::filesystem::path readme;
  // The builder's own executable, hashed into the stamp (empty: not hashed).
  std::filesystem::path tool_binary;
};

}  // namespace builder
