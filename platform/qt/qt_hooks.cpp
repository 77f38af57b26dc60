/*
 * Installs the Qt implementations of the platform hooks: dialogs, printing, pictures, processes
 * and the message loop. Commands posted to the main window travel as custom events to one receiver
 * object. A counter of undelivered command events lets pump_messages drain the queue. Started
 * processes are kept by integer handle until they are ended or the main window is destroyed.
 * run_gui sets this up around the program's body and tears it down afterwards.
 */
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QProcess>
#include <map>

#include "platform/qt/dialog_renderer.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/main_window_host.h"
#include "platform/qt/message_box.h"
#include "platform/qt/picture_renderer.h"
#include "platform/qt/printer.h"
#include "platform/qt/qt_platform.h"
#include "platform/window.h"

namespace pelmar::platform::qt {

namespace {

// Commands posted to the main window travel as events through the application's queue.
const QEvent::Type kCommandEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// The number of command events posted but not yet delivered.
int g_pending_commands = 0;

class CommandEvent : public QEvent {
 public:
  explicit CommandEvent(int id) : QEvent(kCommandEvent), id(id) {}
  int id;
};

class CommandReceiver : public QObject {
 public:
  using QObject::QObject;
  bool event(QEvent* event) override {
    if (event->type() != kCommandEvent) return QObject::event(event);
    // The counter drops before the command runs, so commands posted while it runs are counted
    // again and pump_messages keeps draining.
    --g_pending_commands;
    send_command(static_cast<CommandEvent*>(event)->id);
    return true;
  }
};

CommandReceiver* g_receiver = nullptr;

// The started processes by handle.
std::map<int, QProcess*> g_processes;
// Handles start at 1, so 0 can signal a failed start.
int g_next_process = 1;

int start_process(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QFile::decodeName(a.c_str());
  auto* process = new QProcess;
  process->start(QFile::decodeName(program.c_str()), list);
  // A process that does not start within 5 seconds is deleted, and the call returns 0.
  if (!process->waitForStarted(5000)) {
    delete process;
    return 0;
  }
  const int handle = g_next_process++;
  g_processes[handle] = process;
  return handle;
}

bool process_exit_code(int handle, int& exit_code) {
  const auto it = g_processes.find(handle);
  if (it == g_processes.end()) return false;
  exit_code = it->second->state() != QProcess::NotRunning ? kStillActive : it->second->exitCode();
  return true;
}

void end_process(int handle) {
  const auto it = g_processes.find(handle);
  if (it == g_processes.end()) return;
  QProcess* process = it->second;
  // The entry is removed first, so the handle is unknown from here on. A running process is asked
  // to terminate and is killed if it has not finished within a second.
  g_processes.erase(it);
  if (process->state() != QProcess::NotRunning) {
    process->terminate();
    if (!process->waitForFinished(1000)) {
      process->kill();
      process->waitForFinished(1000);
    }
  }
  delete process;
}

}  // namespace

void install_qt_hooks() {
  // The receiver is made once and parented to the application object.
  if (g_receiver == nullptr) g_receiver = new CommandReceiver(qApp);
  g_pending_commands = 0;
  install_help_browser();
  Hooks& h = hooks();
  h.message_box = show_message_box;
  h.person_answers = true;
  h.help_popup = show_help_popup_at;
  h.cursor_position = [] {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
  };
  h.run_dialog = run_rendered_dialog;
  h.file_dialog = show_file_dialog;
  h.render_picture = render_picture;
  h.print = print;
  h.page_setup = page_setup;
  h.start_process = start_process;
  h.process_exit_code = process_exit_code;
  h.end_process = end_process;
  h.post_command = [](int id) {
    ++g_pending_commands;
    QCoreApplication::postEvent(g_receiver, new CommandEvent(id));
  };
  // The drain of the queue: processEvents handles only what was queued before it was called, so
  // it is repeated while posted commands are still waiting.
  h.pump_messages = [] {
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    } while (g_pending_commands > 0 && !quit_requested());
    // Objects handed to deleteLater are deleted on every pump instead of waiting for a return to
    // an outer event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !quit_requested();
  };
  h.wait_message = [] {
    if (!quit_requested()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  h.post_quit = [](int exit_code) {
    request_quit(exit_code);
    // Waking the dispatcher ends a wait_message that is blocked waiting for events.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
  };
  install_main_window_hooks();
}

void destroy_main_window() {
  destroy_main_window_host();
  // Any processes still running are killed here, at the end of the program.
  for (auto& [handle, process] : g_processes) {
    process->kill();
    process->waitForFinished(1000);
    delete process;
  }
  g_processes.clear();
}

int run_gui(int& argc, char** argv, const std::function<int()>& body) {
  QApplication application(argc, argv);
  install_qt_hooks();
  const int code = body();
  destroy_main_window();
  // The hooks are reset before the receiver is deleted, so post_command no longer targets it.
  // Nulling the pointer lets a later install make a new receiver.
  reset_hooks();
  delete g_receiver;
  g_receiver = nullptr;
  return code;
}

}  // namespace pelmar::platform::qt
