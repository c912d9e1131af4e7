/*
 * Builds the sample content once into a temporary folder with the data builder, then hands out
 * that folder's path, the bytes of single files in it, and recursive copies of it. Every function
 * here goes through SampleFolder, whose function-local static makes the first call of any of them
 * run the build and keeps the temporary folder alive until the test program exits.
 */
#include "support/sample_folder.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "lib/build.h"
#include "support/platform_env.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

struct BuiltSample {
  TempDir dir;
  fs::path path;
  BuiltSample() {
    builder::BuildOptions o;
    o.source_dir = fs::path(LUMERAN_SOURCE_DIR) / "data/sample";
    o.out_dir = fs::path(dir.path()) / "data";
    o.size = builder::Size::kTiny;
    o.speech = false;
    const builder::BuildResult r = builder::Build(o);
    // A throw here leaves the static in SampleFolder uninitialised, so the next call tries the
    // build again.
    if (!r.ok) throw std::runtime_error("the sample data does not build");
    path = o.out_dir;
  }
};

}  // namespace

const fs::path& SampleFolder() {
  // Built on first use and kept for the rest of the test program.
  static const std::unique_ptr<BuiltSample> sample = std::make_unique<BuiltSample>();
  return sample->path;
}

std::string SampleFile(const std::string& name) {
  std::ifstream in(SampleFolder() / name, std::ios::binary);
  if (!in) throw std::runtime_error("no sample file " + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CopySampleFolder(const std::string& dir) {
  // overwrite_existing lets the copy go into a folder that already holds files of the same names.
  fs::copy(SampleFolder(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace testsupport
