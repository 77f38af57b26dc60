// A series opened in the real main window through its list and the Settings dialog: a series whose
// members do not pass the checks of a run's start is refused with the member named, no file
// changes, and the window goes on with the task it showed before.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/settings_dialog.h"
#include "app/shell_state.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "platform/file_dialog.h"
#include "platform/frame.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "common/record_reset.h"
#include "spectra/file_dialogs.h"
#include "support/examples.h"
#include "support/folder_files.h"
#include "support/point_records.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::point_record;
using testing_support::read_bytes;
using testing_support::write_bytes;

// The commands whose states a user sees change with the task (menu items and buttons).
constexpr int kTaskMenu[] = {kCommandFitting, kCommandTransform, kCommandPreviousSpectrum, kCommandNextSpectrum,
                             kCommandSaveSeries, kCommandSeriesSummaryGraph, kCommandClean};
constexpr int kTaskButtons[] = {kCommandZero, kCommandEdit, kCommandFittingButton, kCommandLogfile};

// The enabled commands (menu items, then buttons).
struct WindowState {
  std::vector<bool> menu, buttons;
  bool operator==(const WindowState&) const = default;
};

std::string caption() { return main_window_host()->windowTitle().toStdString(); }

WindowState window_state() {
  WindowState s;
  for (int id : kTaskMenu) s.menu.push_back(main_window_host()->menu_action(id)->isEnabled());
  for (int id : kTaskButtons) s.buttons.push_back(main_window_host()->button(id)->isEnabled());
  return s;
}

class SeriesStartWindowQt : public MainViewWindow {
 protected:
  std::vector<std::string> errors;  // the texts of the error boxes shown

  void SetUp() override {
    MainViewWindow::SetUp();
    // Boxes answered as a user does: no cleaning after the last task, every error read.
    hooks().message_box = [this](const MessageBoxRequest& r) {
      if (r.caption == "Error") errors.push_back(r.text);
      return r.buttons == kYesNo ? kIdNo : kIdOk;
    };
    start_active();
    main_window_host()->resize(1200, 800);
  }

  // Every file of the test's folder with its bytes (the settings folder aside).
  std::map<std::string, std::string> folder_bytes() const { return testing_support::folder_files(dir.path()); }

  void copy_example_replacing(const std::string& example, const std::string& name) const {
    testing_support::copy_example(dir, example, name);
  }

  // The folder holds the files given, each with its bytes (named when one differs).
  void expect_same_files(const std::map<std::string, std::string>& files) const {
    const auto now = folder_bytes();
    std::vector<std::string> differing;
    for (const auto& [name, bytes] : now)
      if (!files.contains(name) || files.at(name) != bytes) differing.push_back(name);
    for (const auto& [name, bytes] : files)
      if (!now.contains(name)) differing.push_back(name);
    EXPECT_EQ(differing, std::vector<std::string>{});
  }

  static void menu(int id) {
    ASSERT_TRUE(main_window_host()->menu_action(id)->isEnabled()) << id;
    main_window_host()->menu_action(id)->trigger();
    settle();
  }

  // File > Settings with the data file of a task typed in, OK; then its Zero.
  void open_task(const std::string& task) {
    settings_with({{kSetData, dir.file(task + ".exp")}});
    settle();
  }

  // File > Load series with a list of the tasks, and OK in the Settings dialog it opens.
  void write_series_list(const std::vector<std::string>& tasks) const {
    std::string list;
    for (const std::string& t : tasks) list += dir.file(t + ".exp") + "\r\n" + dir.file(t + ".par") + "\r\n";
    write_bytes(dir.file("series.srs"), list);
  }
  void open_series(const std::vector<std::string>& tasks) {
    write_series_list(tasks);
    hooks().file_dialog = [this](const FileDialogRequest&) {
      FileDialogResult result;
      result.chosen = true;
      result.paths = {dir.file("series.srs")};
      return result;
    };
    set_dialog_shown_callback([](RenderedDialog& d) {
      set_dialog_shown_callback({});
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    menu(kCommandLoadSeries);
  }

  static int runs_in(const std::string& text) {
    int n = 0;
    for (std::size_t at = text.find("STOPPED DUE TO"); at != std::string::npos; at = text.find("STOPPED DUE TO", at + 1))
      ++n;
    return n;
  }
};

// Rewrites the point records of a data file by `change`.
void change_points(const std::string& path, const std::function<std::string(int, double, const std::string&)>& change) {
  write_bytes(path, testing_support::rewritten_points(read_bytes(path), change));
}

struct Spoiled {
  const char* what;
  std::function<void(const testing_support::TempDir&)> spoil;
  const char* file;  // the file the message names
  const char* reason;
};

const Spoiled kSpoiled[] = {
    {"member 2 with every velocity the same",
     [](const testing_support::TempDir& d) {
       change_points(d.file("s2.exp"), [](int i, double, const std::string& r) { return point_record(i, 1.0, r); });
     },
     "s2.exp", "Measurement series contains spectrum that is not calibrated."},
    {"member 2 with another model",
     [](const testing_support::TempDir& d) {
       write_bytes(d.file("s2.par"), read_bytes(testing_support::example("fe3-80k.par")));
     },
     "s2.par", "Models in the series are not identical."},
    {"a count of member 2 that is not a number",
     [](const testing_support::TempDir& d) {
       change_points(d.file("s2.exp"), [](int i, double x, const std::string& r) {
         return i == 8 ? point_record(i, x, "nan" + r.substr(r.find(' '))) : point_record(i, x, r);
       });
     },
     "s2.exp", "ERROR"},
    {"LF-CR record ends in member 2",
     [](const testing_support::TempDir& d) {
       std::string out;
       for (char c : read_bytes(d.file("s2.exp"))) {
         if (c == '\r') continue;
         out += c;
         if (c == '\n') out += '\r';
       }
       write_bytes(d.file("s2.exp"), out);
     },
     "s2.exp", "UNEXPECTED INDEX OF AN EXPERIMENTAL POINT"},
};

// The task shown before (α-iron, fitted) stays the task: its caption and commands, Settings
// offers its files, and Fitting fits it.  The members' files, their protocols of earlier runs
// included, keep every byte.
TEST_F(SeriesStartWindowQt, ARefusedSeriesChangesNoFileAndTheWindowGoesOnWithTheTaskBefore) {
  open_task("alpha-fe");
  menu(kCommandFitting);
  ASSERT_EQ(errors, std::vector<std::string>{});
  ASSERT_EQ(runs_in(read_bytes(dir.file("alpha-fe.pr"))), 1);
  const WindowState before = window_state();

  for (const Spoiled& c : kSpoiled) {
    SCOPED_TRACE(c.what);
    for (const char* member : {"s1", "s2"}) {
      copy_example_replacing("alpha-fe", member);
      // The protocols and results of earlier runs of the member.
      for (const char* ext : {".pr", ".pr1", ".gr", ".m"})
        write_bytes(dir.file(std::string(member) + ext), std::string("earlier ") + member + ext + "\r\n");
    }
    c.spoil(dir);
    write_series_list({"s1", "s2"});
    const auto files = folder_bytes();
    errors.clear();
    open_series({"s1", "s2"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    expect_same_files(files);
    EXPECT_EQ(window_state(), before);
    EXPECT_EQ(caption().find("s1"), std::string::npos) << caption();
    EXPECT_EQ(fit_control.spectrum_count, 1);
    EXPECT_EQ(series_files.data_files(1).str(), dir.file("alpha-fe.exp"));
  }

  // Settings offers the task before, and accepts it as it stands.
  errors.clear();
  set_dialog_shown_callback([this](RenderedDialog& d) {
    set_dialog_shown_callback({});
    EXPECT_EQ(qobject_cast<QComboBox*>(d.control(kSetData))->currentText().toStdString(), dir.file("alpha-fe.exp"));
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  menu(kCommandSettings);
  EXPECT_EQ(errors, std::vector<std::string>{});
  const auto members = folder_bytes();
  menu(kCommandFitting);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(caption().find("s1"), std::string::npos) << caption();
  EXPECT_EQ(runs_in(read_bytes(dir.file("alpha-fe.pr"))), 1);
  EXPECT_NE(read_bytes(dir.file("alpha-fe.pr")), members.at("alpha-fe.pr"));
  for (const char* name : {"s1.pr", "s1.par", "s2.pr", "s2.par"}) EXPECT_EQ(read_bytes(dir.file(name)), members.at(name));
}

// A series the window has fitted, whose member 2 is spoiled afterwards (another program rewrote
// it): Fitting names the member and the reason, and every protocol of the last run stays.
TEST_F(SeriesStartWindowQt, AFittingRefusedAtItsStartKeepsEveryProtocol) {
  copy_example("alpha-fe", "s1");
  copy_example("alpha-fe", "s2");
  open_series({"s1", "s2"});
  ASSERT_EQ(fit_control.spectrum_count, 2);
  menu(kCommandFitting);
  ASSERT_EQ(errors, std::vector<std::string>{});
  ASSERT_EQ(runs_in(read_bytes(dir.file("s2.pr"))), 1);
  for (const Spoiled& c : kSpoiled) {
    SCOPED_TRACE(c.what);
    copy_example_replacing("alpha-fe", "s2");
    write_bytes(dir.file("s2.par"), read_bytes(dir.file("s1.par")));
    c.spoil(dir);
    const auto files = folder_bytes();
    errors.clear();
    main_window_host()->menu_action(kCommandFitting)->trigger();
    settle();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    expect_same_files(files);
  }
}

// Another window fits a series whose member is this window's task: that run holds the member's
// parameter file.  Fitting here is refused at once with one message naming the file; nothing is
// compiled or written.  When the other run has ended, Fitting fits.
TEST_F(SeriesStartWindowQt, AFittingOnATaskAnotherRunHoldsIsRefused) {
  copy_example("alpha-fe", "s2");
  open_task("s2");
  ASSERT_EQ(errors, std::vector<std::string>{});
  // A box that offers to wait for the file is given up on, as a user who cannot close the other
  // window does.
  hooks().message_box = [this](const MessageBoxRequest& r) {
    if (r.caption == "Error") errors.push_back(r.text);
    if (r.buttons == kOkCancel) return kIdCancel;
    return r.buttons == kYesNo ? kIdNo : kIdOk;
  };
  const int holder = ::open(dir.file("s2.par").c_str(), O_RDONLY);   // the other run's lock
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const auto files = folder_bytes();
  menu(kCommandFitting);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "File " + dir.file("s2.par") + " is in use by another application!\n\nComputation will be terminated!");
  expect_same_files(files);
  ::close(holder);
  errors.clear();
  menu(kCommandFitting);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(runs_in(read_bytes(dir.file("s2.pr"))), 1);
}

// A member fitted alone before, then a series opened with it as member 1, whose files carry one
// time (as an unpacked archive leaves them): the Fitting after the series' Zero begins every
// member's protocol with the series run; none holds the single run in front of it.
TEST_F(SeriesStartWindowQt, EveryMembersProtocolStartsWithTheSeriesRun) {
  copy_example("alpha-fe", "a1");
  copy_example("alpha-fe", "a2");
  open_task("a1");
  menu(kCommandFitting);
  const std::string alone = read_bytes(dir.file("a1.pr"));
  ASSERT_EQ(runs_in(alone), 1);
  std::filesystem::last_write_time(dir.file("a1.par"), std::filesystem::last_write_time(dir.file("a1.exp")));
  open_series({"a1", "a2"});
  ASSERT_EQ(errors, std::vector<std::string>{});
  ASSERT_EQ(fit_control.spectrum_count, 2);
  menu(kCommandFitting);
  ASSERT_EQ(errors, std::vector<std::string>{});
  for (const char* name : {"a1.pr", "a2.pr"}) {
    const std::string protocol = read_bytes(dir.file(name));
    EXPECT_EQ(runs_in(protocol), 1) << name;
    EXPECT_EQ(protocol.find(alone.substr(0, alone.find("STOPPED DUE TO"))), std::string::npos) << name;
  }
}

// Every record the program registers for its reset (the plain ones compared byte for byte, those
// with strings, sets or vectors field by field) holds after a refused series what it held before
// the series was loaded, whichever of them the checks of the members wrote.
TEST_F(SeriesStartWindowQt, ARefusedSeriesLeavesEveryRegisteredRecordAsItWas) {
  open_task("alpha-fe");
  menu(kCommandFitting);
  ASSERT_EQ(errors, std::vector<std::string>{});
  for (const Spoiled& c : kSpoiled) {
    SCOPED_TRACE(c.what);
    for (const char* member : {"s1", "s2"}) copy_example_replacing("alpha-fe", member);
    c.spoil(dir);
    main_window_host()->client()->update_now();
    settle();
    const RecordSnapshot before;
    const UiHandles handles_before = ui_handles;
    errors.clear();
    open_series({"s1", "s2"});
    ASSERT_EQ(errors.size(), 1u);
    // The open dialog remembers the list file it chose, as every file dialog remembers its last
    // file, and the window the last command it took; no other record changed.
    std::vector<const void*> changed = before.changed();
    std::erase(changed, static_cast<const void*>(&file_dialog_paths));
    std::erase(changed, static_cast<const void*>(&ui_handles));
    EXPECT_TRUE(changed.empty()) << changed.size();
    EXPECT_EQ(file_dialog_paths.series_list_file.str(), dir.file("series.srs"));
    UiHandles handles_expected = handles_before;
    handles_expected.last_command_id = kCommandLoadSeries;
    EXPECT_TRUE(ui_handles == handles_expected) << ui_handles.last_command_id;
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
