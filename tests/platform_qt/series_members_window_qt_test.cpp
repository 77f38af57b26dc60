// The members of a series in the real main window, opened from their list through Settings: the
// list of the series is never written over a member's file, a data file is not taken for a list,
// one data file typed in Settings opens that task alone, and Files for one member leaves the
// other members their files.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/settings_dialog.h"
#include "app/shell_state.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "platform/file_dialog.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "resources/files_dialog.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::changed_files;
using testing_support::folder_files;
using testing_support::read_bytes;
using testing_support::write_bytes;

std::string caption() { return main_window_host()->windowTitle().toStdString(); }

class SeriesMembersWindowQt : public MainViewWindow {
 protected:
  std::vector<std::string> errors;  // the texts of the error boxes shown
  std::string chosen;               // the path every file dialog returns

  void SetUp() override {
    MainViewWindow::SetUp();
    // Boxes answered as a user does: no cleaning after the last task, every error read.
    hooks().message_box = [this](const MessageBoxRequest& r) {
      if (r.caption == "Error") errors.push_back(r.text);
      return r.buttons == kYesNo ? kIdNo : kIdOk;
    };
    hooks().file_dialog = [this](const FileDialogRequest&) {
      FileDialogResult result;
      result.chosen = true;
      result.paths = {chosen};
      return result;
    };
    start_active();
    main_window_host()->resize(1200, 800);
  }

  static void menu(int id) {
    ASSERT_TRUE(main_window_host()->menu_action(id)->isEnabled()) << id;
    main_window_host()->menu_action(id)->trigger();
    settle();
  }

  // File > Load series with a list of the examples fe3-295k and fe3-80k (copied), OK in the
  // Settings dialog it opens, and the Zero that follows.
  void open_fe3_series() {
    std::string list;
    for (const char* task : {"fe3-295k", "fe3-80k"}) {
      copy_example(task);
      list += dir.file(std::string(task) + ".exp") + "\r\n" + dir.file(std::string(task) + ".par") + "\r\n";
    }
    write_bytes(dir.file("fe3.srs"), list);
    chosen = dir.file("fe3.srs");
    set_dialog_shown_callback([](RenderedDialog& d) {
      set_dialog_shown_callback({});
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    menu(kCommandLoadSeries);
    ASSERT_EQ(errors, std::vector<std::string>{});
    ASSERT_EQ(fit_control.spectrum_count, 2);
  }
};

// Compute > Save measurement series with a member's file named as the list, however spelt: the
// message names the file and the member, and every file keeps its bytes.
TEST_F(SeriesMembersWindowQt, TheListOfTheSeriesIsNeverWrittenOverAFileOfAMember) {
  open_fe3_series();
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_symlink(dir.file("fe3-80k.par"), dir.file("model-link.par"));
  struct Case {
    std::string list;    // the name given to the list
    std::string member;  // what the message says it is
  };
  const Case cases[] = {
      {dir.file("fe3-295k.par"), "the parameter file of spectrum 1"},
      {dir.file("sub") + "/../fe3-80k.exp", "the data file of spectrum 2"},
      {dir.file("model-link.par"), "the parameter file of spectrum 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const auto files = folder_files(dir.path());
    errors.clear();
    chosen = c.list;
    menu(kCommandSaveSeries);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("File " + c.list + " is " + c.member), std::string::npos) << errors[0];
    EXPECT_EQ(changed_files(files, folder_files(dir.path())), std::vector<std::string>{});
  }
  // Another name is the list.
  errors.clear();
  chosen = dir.file("kept.srs");
  menu(kCommandSaveSeries);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_NE(read_bytes(chosen).find(dir.file("fe3-80k.par")), std::string::npos);
}

// File > Load series with a data file or a parameter file chosen (a fitted one, its run counters
// in its first record): the message says what the file is, and the series in force stays, with no
// Settings dialog and no file changed.
TEST_F(SeriesMembersWindowQt, ADataOrParameterFileChosenAsTheListIsNamedAsSuchAndTheSeriesStays) {
  open_fe3_series();
  write_bytes(dir.file("fitted.par"),
              "020000       12    3\r\nfitted\r\nB1R1     =0.9980000     + 1.000000     ,\r\n"
              "HI1S01I  =0.5000000E-01 + 1.000000\r\n@\r\n");
  const std::string shown = caption();
  const auto files = folder_files(dir.path());
  int dialogs = 0;
  set_dialog_shown_callback([&dialogs](RenderedDialog& d) {
    ++dialogs;
    QTest::mouseClick(d.control(2), Qt::LeftButton);
  });
  const std::pair<const char*, const char*> cases[] = {{"fe3-295k.exp", "a file of experimental data"},
                                                       {"fe3-80k.par", "a parameter file"},
                                                       {"fitted.par", "a parameter file"}};
  for (const auto& [file, what] : cases) {
    SCOPED_TRACE(file);
    errors.clear();
    chosen = dir.file(file);
    menu(kCommandLoadSeries);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "File " + chosen + " is " + what +
                             ", not a list of a measurement series!\n\nThe measurement series stays as it was.");
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(caption(), shown);
    EXPECT_EQ(fit_control.spectrum_count, 2);
    EXPECT_EQ(series_files.data_files(2).str(), dir.file("fe3-80k.exp"));
    EXPECT_EQ(changed_files(files, folder_files(dir.path())), std::vector<std::string>{});
  }
}

// Settings with a series loaded, one data file typed in its place and OK (a click): the task is
// that file alone with the parameter file beside it, as the fields show before OK; Fitting then
// writes its own files and no member of the series before keeps a byte from changing.
TEST_F(SeriesMembersWindowQt, OneDataFileTypedInSettingsOpensThatTaskAlone) {
  open_fe3_series();
  copy_example("snp-doublet");
  const auto files = folder_files(dir.path());
  const std::string data = dir.file("snp-doublet.exp");
  std::string par_shown;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    set_dialog_shown_callback({});
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    auto* box = qobject_cast<QComboBox*>(d.control(kSetData));
    if (!found_or_close(d, box)) return;
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, QString::fromStdString(data));
    d.control(kSetPar)->setFocus();  // the user goes on to the parameter field
    QCoreApplication::processEvents();
    par_shown = qobject_cast<QComboBox*>(d.control(kSetPar))->currentText().toStdString();
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  menu(kCommandSettings);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(par_shown, dir.file("snp-doublet.par"));
  EXPECT_EQ(fit_control.spectrum_count, 1);
  EXPECT_EQ(caption(), "Task: snp-doublet");
  EXPECT_EQ(series_files.data_files(1).str(), data);
  EXPECT_EQ(series_files.par_files(1).str(), dir.file("snp-doublet.par"));
  menu(kCommandFitting);
  EXPECT_EQ(errors, std::vector<std::string>{});
  std::vector<std::string> changed = changed_files(files, folder_files(dir.path()));
  EXPECT_NE(std::find(changed.begin(), changed.end(), "snp-doublet.pr"), changed.end());
  std::erase_if(changed, [](const std::string& name) { return name.starts_with("snp-doublet"); });
  EXPECT_EQ(changed, std::vector<std::string>{});
}

// Files on member 2 of a series imports a sweep as that member's data: member 1 keeps its task,
// data and parameter files; stepping back shows member 1's data with no error and Fitting waiting
// for Settings, which offers member 1's own files.  Neither the step nor Settings writes a file.
TEST_F(SeriesMembersWindowQt, FilesForOneMemberLeavesTheOtherMembersTheirFiles) {
  open_fe3_series();
  std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/alpha-fe-sweep.ws5", dir.file("sweep.ws5"));
  next_member();
  ASSERT_EQ(shell_state.current_spectrum, 2);
  set_dialog_shown_callback([this](RenderedDialog& d) {
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    if (d.windowTitle() == "Files") {
      auto* text = qobject_cast<QLineEdit*>(d.control(resources::kFilesTextField));
      if (!found_or_close(d, text)) return;
      QTest::mouseClick(text, Qt::LeftButton);
      QTest::keyClicks(text, QString::fromStdString(dir.file("sweep.ws5")));
      auto* exp = qobject_cast<QLineEdit*>(d.control(resources::kFilesExpField));
      if (!found_or_close(d, exp)) return;
      exp->setFocus();
      exp->selectAll();
      QTest::keyClicks(exp, QString::fromStdString(dir.file("sweep.exp")));
    } else {
      set_dialog_shown_callback({});
    }
    QTest::mouseClick(d.control(1), Qt::LeftButton);  // OK; in the title dialog the title proposed
  });
  menu(kCommandFiles);
  ASSERT_EQ(errors, std::vector<std::string>{});
  ASSERT_TRUE(std::filesystem::exists(dir.file("sweep.exp")));
  EXPECT_EQ(series_files.data_files(2).str(), dir.file("sweep.exp"));
  EXPECT_EQ(series_files.task_names(2).str(), "sweep");
  EXPECT_EQ(series_files.data_files(1).str(), dir.file("fe3-295k.exp"));
  EXPECT_EQ(series_files.par_files(1).str(), dir.file("fe3-295k.par"));
  EXPECT_EQ(series_files.task_names(1).str(), "fe3-295k");
  const auto files = folder_files(dir.path());

  next_member();
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(shell_state.current_spectrum, 1);
  EXPECT_EQ(caption(), "Task: fe3-295k");
  EXPECT_EQ(raw_spectrum.point_count, 512);
  EXPECT_LT(raw_spectrum.x(1), 0.0f);  // member 1's velocities, not the sweep's channels
  EXPECT_FALSE(main_window_host()->menu_action(kCommandFitting)->isEnabled());
  std::string data_shown, par_shown;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    set_dialog_shown_callback({});
    data_shown = qobject_cast<QComboBox*>(d.control(kSetData))->currentText().toStdString();
    par_shown = qobject_cast<QComboBox*>(d.control(kSetPar))->currentText().toStdString();
    QTest::mouseClick(d.control(2), Qt::LeftButton);
  });
  menu(kCommandSettings);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(data_shown, dir.file("fe3-295k.exp"));
  EXPECT_EQ(par_shown, dir.file("fe3-295k.par"));
  EXPECT_EQ(changed_files(files, folder_files(dir.path())), std::vector<std::string>{});
}

}  // namespace
}  // namespace pelmar::platform::qt
