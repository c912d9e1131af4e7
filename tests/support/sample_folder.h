// The real sample content (data/sample) built with the data builder's
// library, as the tutor finds it in its folder: tiny size (no English
// padding of the dictionaries) and tones for the spoken recordings, so that
// it builds in well under a second. Built once per test program.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The built folder (read only: copy it before changing anything).
const std::filesystem::path& SampleFolder();
// The bytes of one of its files ("data.av", "sound/1.wav").
std::string SampleFile(const std::string& name);
// Copies every file of the sample folder into `dir`.
void CopySampleFolder(const std::string& dir);

}  // namespace testsupport
