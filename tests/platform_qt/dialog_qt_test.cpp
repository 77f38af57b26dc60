// The Qt renderer of dialog templates, message boxes and file dialogs: the behaviours the
// layer relies on (keys, close box, user-only notifications, Help), pinned on the real widgets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/message_box.h"
#include "platform_qt/qt_fixture.h"
#include "resources/title_dialogs.h"
#include "spectra/title_dialogs.h"
#include "treatment/reference_calibration.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

struct Event {
  int id;
  int notify;
  bool operator==(const Event&) const = default;
};

// An edit and a Cancel button; no OK button and no default push button.
DialogTemplate edit_template() {
  DialogTemplate t;
  t.name = "EditBox";
  t.caption = "Edit";
  t.cx = 120;
  t.cy = 40;
  t.controls = {{10, ControlKind::Edit, "", 5, 5, 110, 12, 0},
                {2, ControlKind::PushButton, "Cancel", 60, 22, 50, 14, 0}};
  return t;
}

class DialogQt : public QtPlatform {
 protected:
  std::vector<Event> events;
  DialogProc recording(bool end_on_commands) {
    DialogProc p;
    p.on_command = [this, end_on_commands](Dialog& d, int id, int notify) {
      events.push_back({id, notify});
      if (end_on_commands && (id == 1 || id == 2)) d.end_dialog(id == 1 ? 11 : 12);
    };
    return p;
  }
  // Runs the dialog; act runs once it is shown.
  int run(const DialogTemplate& t, const DialogProc& p, std::function<void(RenderedDialog&)> act) {
    set_dialog_shown_callback([act](RenderedDialog& d) {
      set_dialog_shown_callback({});
      act(d);
    });
    const int result = run_dialog(t, p);
    set_dialog_shown_callback({});
    return result;
  }
};

TEST_F(DialogQt, TypedKeysGiveOneChangeEachAndProgramTextsAreNotUserSignals) {
  events.clear();
  const int result = run(edit_template(), recording(true), [this](RenderedDialog& d) {
    auto* edit = qobject_cast<QLineEdit*>(d.control(10));
    ASSERT_NE(edit, nullptr);
    events.clear();
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(events, (std::vector<Event>{{10, kEnChange}, {10, kEnChange}, {10, kEnChange}}));
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 12);
}

TEST_F(DialogQt, EnterWithoutAnOkButtonSendsIdOk) {
  const int result = run(edit_template(), recording(true), [](RenderedDialog& d) {
    QTest::keyClick(d.control(10), Qt::Key_Return);
  });
  EXPECT_EQ(result, 11);
  EXPECT_EQ(events.back(), (Event{1, kBnClicked}));
}

// The procedure hears of a combo's list before it opens, and the entries it puts in then are the
// ones the list shows.
TEST_F(DialogQt, ACombosListAsksTheProcedureBeforeItOpens) {
  DialogTemplate t = edit_template();
  t.controls.push_back({20, ControlKind::ComboBox, "", 5, 40, 110, 12, 0});
  t.cy = 60;
  DialogProc p = recording(true);
  const auto record = p.on_command;
  p.on_command = [record](Dialog& d, int id, int notify) {
    record(d, id, notify);
    if (id == 20 && notify == kCbnDropDown) {
      d.clear_items(20);
      d.add_item(20, "a.par");
      d.add_item(20, "b.par");
    }
  };
  QStringList shown;
  const int result = run(t, p, [this, &shown](RenderedDialog& d) {
    auto* box = qobject_cast<QComboBox*>(d.control(20));
    ASSERT_NE(box, nullptr);
    events.clear();
    box->showPopup();
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    box->hidePopup();
    QTest::keyClick(d.control(10), Qt::Key_Escape);
  });
  EXPECT_EQ(result, 12);
  EXPECT_EQ(events.front(), (Event{20, kCbnDropDown}));
  EXPECT_EQ(shown, (QStringList{"a.par", "b.par"}));
}

TEST_F(DialogQt, TheCloseBoxAsksTheProcedureWhichMayKeepTheDialogOpen) {
  int closes = 0;
  DialogProc p;
  p.on_command = [&closes](Dialog& d, int id, int) {
    if (id == 2 && ++closes == 2) d.end_dialog(0);
  };
  const int result = run(edit_template(), p, [&closes](RenderedDialog& d) {
    d.close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(d.isVisible());   // the procedure did not end it
    d.close();
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(closes, 2);
}

TEST_F(DialogQt, TitleBoxRendersAtItsDialogUnitsAndRefusesALongTitle) {
  title_buffer = "proposal";
  int boxes = 0;
  hooks().message_box = [&boxes](const MessageBoxRequest& r) {
    ++boxes;
    EXPECT_EQ(r.text, "Number of character is greater then 64!");
    return kIdOk;
  };
  const int result = run(resources::title_box_template(), title_box_proc(), [](RenderedDialog& d) {
    EXPECT_EQ(d.size(), QSize(mul_div(200, d.base_x(), 4), mul_div(51, d.base_y(), 8)));
    auto* edit = qobject_cast<QLineEdit*>(d.control(resources::kTitleField));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "proposal");
    EXPECT_EQ(edit->geometry().left(), mul_div(7, d.base_x(), 4));
    edit->selectAll();
    QTest::keyClicks(edit, QString(65, 'x'));
    QTest::mouseClick(d.control(1), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(title_buffer.view(), std::string(64, 'x'));
}

TEST_F(DialogQt, F1AsksForHelpOnTheFocusedControl) {
  std::vector<int> helped;
  DialogProc p = recording(true);
  p.on_help = [&helped](Dialog&, int id, Point) { helped.push_back(id); };
  run(edit_template(), p, [](RenderedDialog& d) {
    d.control(10)->setFocus();
    QTest::keyClick(d.control(10), Qt::Key_F1);
    QTest::keyClick(d.control(10), Qt::Key_Escape);
  });
  EXPECT_EQ(helped, (std::vector<int>{10}));
}

TEST_F(DialogQt, AYesNoBoxIgnoresEscape) {
  MessageBoxRequest r;
  r.text = "Do you want to clean after the last task?";
  r.caption = "Question";
  r.buttons = kYesNo;
  r.icon = kIconQuestion;
  when_modal([](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!found_or_close(*w, box)) return;
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(message_box(r.text, r.caption, r.buttons, r.icon), kIdNo);
}

// A box of result lines (numbers in tab columns, each followed by its unit) is wide enough for
// its lines: no unit is wrapped onto a line of its own.
TEST_F(DialogQt, AResultBoxShowsEachLineOfItsTextOnOneLine) {
  MessageBoxRequest r;
  r.text =
      "Measuring time of callibration:  \t   3600.000 [s]\n\nCalibration constant:   \t 0.12345670\t\u00b1 "
      "0.00012340 [mm/s/channel]\nSpectrum middle:\t\t 512.567871\t\u00b1   0.012300 [channel]\n\nThe errors "
      "are three standard deviations.";
  r.caption = "Result";
  r.buttons = kOk;
  r.icon = kIconInformation;
  when_modal([&r](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!found_or_close(*w, box)) return;
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    if (!found_or_close(*w, label)) return;
    box->grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/result_box.png"));
    // The label takes no more lines than the text has: it is no higher than the text laid out
    // without wrapping.
    QLabel unwrapped;
    unwrapped.setFont(label->font());
    unwrapped.setTextFormat(Qt::PlainText);
    unwrapped.setText(QString::fromStdString(r.text));
    EXPECT_LE(label->heightForWidth(label->width()), unwrapped.sizeHint().height());
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(message_box(r.text, r.caption, r.buttons, r.icon), kIdOk);
}

// Every line of a box's text lies inside the shown box, on the screen the box shows on: a line
// longer than the box can be is wrapped at its words; a line that the box can be wide enough for
// stays on one line. (The test runs on the platform's
// own screen; BoxTextsOnWideScreens runs it again on wider ones.)
TEST_F(DialogQt, ABoxShowsEveryLineOfItsTextWithinIt) {
  struct Case {
    const char* what;
    std::string text;
    int buttons, icon;
    bool one_line_each;  // no line is wider than the box can be
  };
  const Case cases[] = {
      {"the overwrite question of a transformation",
       "File ALPHA-FE.EXP exists!\n\nThe files ALPHA-FE.PAR, ALPHA-FE.PRO, ALPHA-FE.DES, ALPHA-FE.RES, "
       "ALPHA-FE.BAK, ALPHA-FE.P01, ALPHA-FE.P02, ALPHA-FE.P03, ALPHA-FE.P04, ALPHA-FE.P05 and ALPHA-FE.SUM "
       "stay as they are and no longer match the new data.\n\nOverwrite it?",
       kYesNo, kIconQuestion, false},
      {"a refused series list",
       "File /home/operator/measurements/2026/iron-oxide-series/room-temperature/ALPHA-FE.EXP is a file of "
       "experimental data, not a list of a measurement series!\n\nThe measurement series stays as it was.",
       kOk, kIconWarning, false},
      {"result lines in tab columns",
       "Measuring time of callibration:  \t   3600.000 [s]\n\nCalibration constant:   \t 0.12345670\t\u00b1 "
       "0.00012340 [mm/s/channel]\nSpectrum middle:\t\t 512.567871\t\u00b1   0.012300 [channel]",
       kOk, kIconInformation, true},
      {"the result of a calibration with six singlets",
       reference_calibration_text(ReferenceAbsorber::Iron, {0.0405, 0.00001, 256.5, 0.0123},
                                  "six singlets: lines 1 to 6"),
       kOk, kIconInformation, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    when_modal([&c](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!found_or_close(*w, box)) return;
      auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      if (!found_or_close(*w, label)) return;
      // The text as the label lays it out, at the width the label has.
      const auto* shown = label->findChild<QTextDocument*>();
      if (shown == nullptr) {
        ADD_FAILURE() << "the label has no text document";
        box->close();
        return;
      }
      const std::unique_ptr<QTextDocument> text(shown->clone());
      const QRect room = label->contentsRect();
      text->setTextWidth(room.width());
      EXPECT_LE(text->idealWidth(), room.width());
      EXPECT_TRUE(box->rect().contains(label->geometry()))
          << "label " << label->geometry().x() << "+" << label->geometry().width() << " in a box "
          << box->width() << " wide";
      EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
      if (c.one_line_each) {
        int lines = 0;
        for (QTextBlock b = text->begin(); b.isValid(); b = b.next()) lines += b.layout()->lineCount();
        EXPECT_EQ(lines, text->blockCount());
      }
      box->button(c.buttons == kYesNo ? QMessageBox::No : QMessageBox::Ok)->click();
    });
    message_box(c.text, "Message", c.buttons, c.icon);
  }
}

// The boxes above on screens wider than the platform's own: the test's program run again on a
// screen of each width.
TEST(BoxTextsOnWideScreens, ShowEveryLineWithinTheBox) {
  for (const auto& [width, height] : {std::pair{1280, 960}, std::pair{1920, 1080}, std::pair{1100, 800}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    testing_support::TempDir dir;
    const std::string config = dir.file("screen.json");
    testing_support::write_bytes(config, "{\"screens\": [{\"name\": \"wide\", \"width\": " + std::to_string(width) +
                                             ", \"height\": " + std::to_string(height) + "}]}");
    const auto run = testing_support::run_program(
        QCoreApplication::applicationFilePath().toStdString(),
        {"--gtest_filter=DialogQt.ABoxShowsEveryLineOfItsTextWithinIt"}, dir.path().string(),
        {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config}});
    EXPECT_TRUE(run.exit_code == 0 && run.output.find("[  PASSED  ] 1 test.") != std::string::npos)
        << run.output;
  }
}

TEST_F(DialogQt, FileDialogsCarryTheHelpButtonAndTheDesktopFilters) {
  int helped = 0;
  FileDialogRequest r;
  r.title = "Open calibration file";
  r.filter_list = "calibration files (*.CAL)|*.CAL|all files (*.*)|*.*||";
  r.default_extension = "cal";
  r.on_help = [&helped] { ++helped; };
  QFileDialog dialog;
  configure_file_dialog(dialog, r);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog.nameFilters(), (QStringList{"calibration files (*.cal *.CAL)", "all files (*)"}));
  EXPECT_EQ(dialog.defaultSuffix(), "cal");
  auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_NE(box, nullptr);
  QPushButton* help = box->button(QDialogButtonBox::Help);
  ASSERT_NE(help, nullptr);
  help->click();
  EXPECT_EQ(helped, 1);
}

// A widget for each control the procedure makes while the dialog is shown, and none left of a
// destroyed one, also when it is destroyed from its own typed change.
TEST_F(DialogQt, ControlsMadeWhileShownGetWidgetsAndDestroyedOnesLoseThem) {
  DialogProc p;
  p.on_command = [](Dialog& d, int id, int notify) {
    if (id == 10 && notify == kEnChange) {
      d.remove_control(10);
      d.add_control({11, ControlKind::Edit, "follows", 5, 5, 110, 12, kStyleReadOnly});
    }
    if (id == 2) d.end_dialog(0);
  };
  run(edit_template(), p, [](RenderedDialog& d) {
    auto* edit = qobject_cast<QLineEdit*>(d.control(10));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(d.control(10), nullptr);
    auto* made = qobject_cast<QLineEdit*>(d.control(11));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text().toStdString(), "follows");
    EXPECT_TRUE(made->isReadOnly());
    EXPECT_TRUE(made->isVisible());
    QTest::mouseClick(d.control(2), Qt::LeftButton);
  });
}

}  // namespace
}  // namespace pelmar::platform::qt
