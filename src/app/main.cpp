// Process entry: the Qt application; the tutor's start-up follows.
#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_FONT_DPI", "96", 0);
  QApplication app(argc, argv);
  return 0;
}
