// One fit of a task in the real main window, offscreen: the program starts with the task's data
// file, the Settings dialog is accepted as it opens (the task's own data and parameter files),
// Zero evaluates the model, then the Fitting button is pressed.  Prints the milliseconds from the
// press to the stop reason painted (the paint after the run's end) on one line.
//
// Usage: window_fit TASK.exp   (TASK.par beside it; both are rewritten by the fit, so run it on
// copies).  bench/window_fit.sh runs it several times and prints the median.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <vector>

#include "app/message_loop.h"
#include "app/settings_dialog.h"
#include "app/start_up.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform/qt/qt_platform.h"
#include "resources/command_ids.h"

namespace {

using pelmar::run_state;
namespace qt = pelmar::platform::qt;

// The message loop's passes (events, then the loop's idle work) until `done`, at most `limit_ms`.
template <class Done>
bool loop_until(Done done, qint64 limit_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit_ms) return false;
    pelmar::platform::hooks().pump_messages();
    pelmar::idle_pass();
  }
  return true;
}

bool run_ended() { return run_state.fit_run_state != 1 && run_state.fit_run_state != 2; }

int bench(const std::string& data) {
  std::string par = data.substr(0, data.rfind('.')) + ".par";
  qt::set_dialog_shown_callback([&](qt::RenderedDialog& d) {
    if (d.windowTitle() != "Settings") return;
    qobject_cast<QComboBox*>(d.control(pelmar::kSetData))->setEditText(QString::fromStdString(data));
    qobject_cast<QComboBox*>(d.control(pelmar::kSetPar))->setEditText(QString::fromStdString(par));
    qobject_cast<QPushButton*>(d.control(1))->click();
  });
  if (pelmar::start_up({data}) != 1) return 1;
  qt::main_window_host()->resize(1200, 800);
  qt::main_window_host()->show();
  // Settings and the Zero it posts, to the end.
  int quiet = 0;
  loop_until([&] { return (quiet = run_ended() ? quiet + 1 : 0) > 50; }, 60000);
  qt::set_dialog_shown_callback({});
  QPushButton* fitting = qt::main_window_host()->button(pelmar::kCommandFittingButton);
  if (fitting == nullptr || !fitting->isEnabled()) {
    std::fputs("window_fit: the Fitting button is not enabled after Settings and Zero\n", stderr);
    return 1;
  }
  QElapsedTimer timer;
  timer.start();
  fitting->click();
  // The run, then the paint that shows its stop reason (it leaves the fit-finished state).
  bool started = false;
  const bool ended = loop_until(
      [&] {
        started = started || !run_ended();
        return started && run_state.fit_run_state == 0 && run_state.display_state == pelmar::kDisplayMain;
      },
      120000);
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  if (!ended) {
    std::fputs("window_fit: the run did not end within 120 s\n", stderr);
    return 1;
  }
  std::printf("%.1f\n", ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: window_fit TASK.exp\n", stderr);
    return 2;
  }
  const std::string data = argv[1];
  return pelmar::platform::qt::run_gui(argc, argv, [&data] { return bench(data); });
}
