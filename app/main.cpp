#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vantrel");
  QMainWindow window;
  window.setWindowTitle("Vantrel");
  window.resize(1024, 700);
  window.show();
  return QApplication::exec();
}
