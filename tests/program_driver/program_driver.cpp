// A stand-in for the user of the pelmar program run as a process in a test: a generic Qt plugin
// that the test loads into the program (QT_QPA_GENERIC_PLUGINS).  It writes every box and dialog
// the program shows to standard error ("box: caption: text", "dialog: caption"), answers a box
// with its default button and cancels a dialog; once the main window is there with nothing modal
// open, it chooses Exit from the menu.  A program that never gets there is ended after 30 seconds
// with exit code 98, so that the test does not hang.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

class ProgramUser : public QObject {
 public:
  ProgramUser() {
    clock_.start();
    connect(&timer_, &QTimer::timeout, this, [this] { act(); });
    timer_.start(50);
  }

 private:
  static void say(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
  }

  static QMainWindow* main_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMainWindow*>(w); m != nullptr && m->isVisible()) return m;
    return nullptr;
  }

  void act() {
    if (clock_.elapsed() > 30000) {
      say("driver: the program did not end");
      std::_Exit(98);
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        say("box: " + box->windowTitle() + ": " + box->text());
        QAbstractButton* answer = box->defaultButton();
        if (answer == nullptr && !box->buttons().isEmpty()) answer = box->buttons().first();
        if (answer != nullptr) answer->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        say("dialog: " + dialog->windowTitle());
        dialog->reject();
      }
      return;
    }
    QMainWindow* window = main_window();
    if (window == nullptr || exit_chosen_) return;
    for (QAction* action : window->findChildren<QAction*>()) {
      if (action->text().remove('&').startsWith("Exit")) {
        exit_chosen_ = true;
        say("driver: Exit");
        action->trigger();
        return;
      }
    }
  }

  QTimer timer_;
  QElapsedTimer clock_;
  bool exit_chosen_ = false;
};

}  // namespace

class ProgramUserPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "program_driver.json")

 public:
  QObject* create(const QString& key, const QString&) override {
    return key.compare("pelmartestdriver", Qt::CaseInsensitive) == 0 ? new ProgramUser : nullptr;
  }
};

#include "program_driver.moc"
