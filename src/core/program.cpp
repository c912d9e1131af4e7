/*
 * Keeps one current Program in a file-local pointer: the constructor throws if one is already
 * registered, Current() throws when none is, and E() builds the window on its first use.
 */
#include "core/program.h"

#include <stdexcept>

#include "main_window/form_e.h"

namespace lumeran {

namespace {
Program* g_current = nullptr;
}

Program::Program(platform::SpeechControl& speech, platform::WaveDevice& wave) : speech_(speech), wave_(wave) {
  if (g_current) throw std::logic_error("a Program already exists");
  g_current = this;
}

Program::~Program() {
  // The window and the module variables are destroyed while this Program is still current, and
  // only then is it unregistered.
  form_.reset();
  modules_.clear();
  if (g_current == this) g_current = nullptr;
}

Program& Program::Current() {
  if (!g_current) throw std::logic_error("no Program");
  return *g_current;
}

bool Program::Exists() { return g_current != nullptr; }

FormE& Program::E() {
  if (!form_) form_ = std::make_unique<FormE>(speech_, wave_);
  return *form_;
}

FormE& E() { return Program::Current().E(); }

}  // namespace lumeran
