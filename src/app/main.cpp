// Process entry: the Qt application, the real platform services (clock,
// pointer, sound card, speech), the program's state, then Main and the event
// loop. AppPath is the folder current at launch.
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "core/program.h"
#include "core/startup.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/notices.h"
#include "platform/runtime.h"
#include "platform/speech.h"
#include "platform/wave.h"

int main(int argc, char** argv) {
  platform::RefuseWritesPastFileSizeLimit();
  setenv("QT_FONT_DPI", "96", 0);
  // The window's pictures reach the X server through its socket rather than
  // through shared memory: with shared memory, painting a place again before
  // the server has confirmed reading it first waits for that confirmation
  // (a round trip), and each picture of the menu's hover animation, 33 a
  // second on the same button, paid one: a third of the idle menu's
  // processor time. The window repaints only what changed, so what goes
  // through the socket stays small.
  setenv("QT_XCB_NO_MITSHM", "1", 0);
  platform::QuietSetupNotices();
  QApplication app(argc, argv);
  QApplication::setApplicationName("LUMERAN 2.4");
  QApplication::setQuitOnLastWindowClosed(false);  // the program ends itself

  platform::Runtime::Options options;
  options.real_pointer = QGuiApplication::platformName() == "xcb";
  platform::Runtime rt(options, std::make_unique<platform::RealClock>());

  std::unique_ptr<platform::AudioOut> audio = platform::AudioOut::Create(rt.clock(), true);
  platform::EspeakEngine engine;
  platform::SpeechControl sss(engine, audio->CreateChannel(), rt.clock(), true);
  platform::WaveDevice mm(audio->CreateChannel());
  rt.AddShutdownHook([&] {
    sss.StopSpeaking();
    mm.SetCommand("Close");
  });

  lumeran::Program program(sss, mm);
  rt.Guard([] { lumeran::Main(); });
  return QApplication::exec();
}
