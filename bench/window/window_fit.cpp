// One fit of a task in the real main window, offscreen: the program starts with the task's data
// file, the Settings dialog is accepted as it opens (the task's own data and parameter files),
// Zero evaluates the model, then the Fitting button is pressed.  Prints the milliseconds from the
// press to the stop reason painted (the paint after the run's end) on one line.
//
// With more data files it fits them as a series (each file's parameter file beside it), as the
// Settings dialog leaves one, and measures how the window answers the user during the fit: after
// the third approximation it asks for a repaint, then presses STOP.  Prints on one line the
// longest pass of the message loop from the Fitting press on (the longest a click or a repaint
// waits for the loop), the milliseconds from the repaint request to the paint, and from STOP to
// the run's end with every member's files written.
//
// Usage: window_fit TASK.exp [MEMBER2.exp ...]   (the parameter files beside them; all are
// rewritten by the fit, so run it on copies).  bench/window_fit.sh runs it several times and
// prints the median; bench/window_stop.sh does so for the series.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/message_loop.h"
#include "app/settings_dialog.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform/qt/qt_platform.h"
#include "resources/command_ids.h"
#include "spectra/spectrum_data.h"

namespace {

using pelmar::run_state;
namespace qt = pelmar::platform::qt;

// The longest idle pass of the message loop since it was last set to 0, in milliseconds.
double longest_idle_pass = 0.0;

// The message loop's passes (events, then the loop's idle work) until `done`, at most `limit_ms`.
template <class Done>
bool loop_until(Done done, qint64 limit_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit_ms) return false;
    pelmar::platform::hooks().pump_messages();
    QElapsedTimer pass;
    pass.start();
    pelmar::idle_pass();
    longest_idle_pass = std::max(longest_idle_pass, static_cast<double>(pass.nsecsElapsed()) / 1e6);
  }
  return true;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

double ms_since(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

bool run_ended() { return run_state.fit_run_state != 1 && run_state.fit_run_state != 2; }

std::string par_of(const std::string& data) { return data.substr(0, data.rfind('.')) + ".par"; }

// Members 2.. of the series read as the Settings dialog leaves a series.
bool add_members(const std::vector<std::string>& files) {
  const int n = static_cast<int>(files.size());
  for (int k = 2; k <= n; ++k) {
    const std::string& data = files[static_cast<std::size_t>(k - 1)];
    const std::string stem = data.substr(data.rfind('/') + 1);
    pelmar::series_files.task_names(k) = stem.substr(0, stem.rfind('.'));
    pelmar::series_files.data_files(k) = data;
    pelmar::series_files.par_files(k) = par_of(data);
    pelmar::RecordFile& unit = pelmar::unit(pelmar::data_unit(k));
    if (unit.open(data, pelmar::FileStatus::Old, pelmar::FileAction::Read) != pelmar::kIoOk) return false;
    pelmar::read_spectrum_data(k);
    unit.close();
    if (run_state.read_status != 0) return false;
  }
  pelmar::fit_control.spectrum_count = n;
  pelmar::series_files.member_count = n;
  return true;
}

// The series fit: after the third approximation a repaint, then STOP.
int answers_during_series_fit(QPushButton* fitting) {
  using pelmar::fit_control;
  PaintCounter counter;
  QWidget* client = qt::main_window_host()->client();
  client->installEventFilter(&counter);
  fitting->click();
  bool started = false;
  longest_idle_pass = 0.0;
  if (!loop_until(
          [&] {
            started = started || !run_ended();
            return run_ended() || (started && fit_control.approximation_no >= fit_control.a0 + 3);
          },
          600000) ||
      run_ended()) {
    std::fputs("window_fit: the series fit ended before its third approximation\n", stderr);
    return 1;
  }
  const double longest = longest_idle_pass;
  QElapsedTimer timer;
  timer.start();
  // The paint is the message loop's first work after the pass in progress.
  const int paints = counter.paints;
  client->update();
  while (counter.paints == paints && timer.elapsed() < 60000) pelmar::platform::hooks().pump_messages();
  const double repaint = ms_since(timer);
  QPushButton* stop = qt::main_window_host()->button(pelmar::kCommandStop);
  if (stop == nullptr || !stop->isEnabled()) {
    std::fputs("window_fit: STOP is not enabled during the fit\n", stderr);
    return 1;
  }
  timer.restart();
  stop->click();
  loop_until([&] { return run_ended(); }, 600000);
  const double stopped = ms_since(timer);
  client->removeEventFilter(&counter);
  std::printf("%.1f %.1f %.1f\n", longest, repaint, stopped);
  return 0;
}

int bench(const std::vector<std::string>& files) {
  const std::string& data = files.front();
  std::string par = par_of(data);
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
  if (files.size() > 1) {
    if (!add_members(files)) {
      std::fputs("window_fit: a member of the series cannot be read\n", stderr);
      return 1;
    }
    return answers_during_series_fit(fitting);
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
  if (argc < 2 || argc > 1 + pelmar::kMaxSpectra) {
    std::fputs("usage: window_fit TASK.exp [MEMBER2.exp ...]\n", stderr);
    return 2;
  }
  const std::vector<std::string> files(argv + 1, argv + argc);
  return pelmar::platform::qt::run_gui(argc, argv, [&files] { return bench(files); });
}
