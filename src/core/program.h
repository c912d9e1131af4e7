// One run of the tutor: the program-wide variables, the main window E, the
// speech and wave devices it drives, and the variables of each module.
//
// Exactly one Program exists at a time (one per process run, or one per
// test), so every test starts from fresh state. Modules reach the
// program-wide variables through G(), the window through E(), and keep their
// own variables in a struct fetched with ModuleVars<T>().
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "core/globals.h"

namespace platform {
class SpeechControl;
class WaveDevice;
}  // namespace platform

namespace lumeran {

class FormE;

class Program {
 public:
  // The devices the window's speech control `sss` and multimedia control
  // `MM` stand for; they belong to the caller and outlive the Program.
  Program(platform::SpeechControl& speech, platform::WaveDevice& wave);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  static Program& Current();
  static bool Exists();

  Globals g;

  // The window, created by its first use.
  FormE& E();
  bool HasForm() const { return form_ != nullptr; }

  platform::SpeechControl& speech() { return speech_; }
  platform::WaveDevice& wave() { return wave_; }

  template <class T>
  T& Vars() {
    auto it = modules_.find(std::type_index(typeid(T)));
    if (it == modules_.end()) {
      auto holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
      it = modules_.emplace(std::type_index(typeid(T)), std::move(holder)).first;
    }
    return *static_cast<T*>(it->second.get());
  }

 private:
  platform::SpeechControl& speech_;
  platform::WaveDevice& wave_;
  std::unique_ptr<FormE> form_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> modules_;
};

inline Globals& G() { return Program::Current().g; }
FormE& E();
// The variables of one module (a struct with default values), fresh per run.
template <class T>
T& ModuleVars() {
  return Program::Current().Vars<T>();
}

}  // namespace lumeran
