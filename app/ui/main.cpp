// Starts the program: one window, Form1.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Tailsweep");
  window.resize(536, 456);
  window.show();
  return app.exec();
}
