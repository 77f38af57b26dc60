// The abort box of a print job as a user meets it: Print (Ctrl+P) on the α-iron task, the print
// selection accepted, the job sent to a PDF file; while it prints, the box "Print" names the task
// and the main window takes no command. Its Abort button, or Esc, ends the job without a
// printout and without a message; left alone, the job prints. Either way the window takes
// commands again and the box is gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/printer.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "resources/command_ids.h"

namespace pelmar::platform::qt {
namespace {

class PrintAbortWindow : public MainViewWindow {
 protected:
  // The abort box while it is shown, or nullptr.
  static QDialog* abort_box() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible() && d->windowTitle() == "Print") return d;
    return nullptr;
  }
};

TEST_F(PrintAbortWindow, AbortOrEscEndsTheJobWithoutAPrintout) {
  enum class User { kAbort,
                    kEscape,
                    kNothing };
  struct Case {
    const char* what;
    User user;
  };
  const Case cases[] = {{"Abort", User::kAbort}, {"Esc", User::kEscape}, {"left alone", User::kNothing}};
  open_and_zero();
  std::vector<std::string> boxes;
  record_boxes(boxes, kIdOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pdf = dir.file(std::string("print-") + c.what + ".pdf");
    struct Seen {
      bool box = false, window_enabled = true;
      std::string text;
    } seen;
    set_print_dialog_stand_in([&pdf, &seen, &c](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      // What the user sees once the job has begun, and what the user does then.
      QTimer::singleShot(0, [&seen, &c] {
        QDialog* box = abort_box();
        seen.box = box != nullptr;
        seen.window_enabled = main_window_host()->isEnabled();
        if (box == nullptr) return;
        if (auto* label = box->findChild<QLabel*>()) seen.text = label->text().toStdString();
        if (c.user == User::kAbort) QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        if (c.user == User::kEscape) QTest::keyClick(box, Qt::Key_Escape);
      });
      return true;
    });
    boxes.clear();
    when_modal([](QWidget* selection) { QTest::keyClick(selection, Qt::Key_Return); });
    QTest::keyClick(main_window_host()->client(), Qt::Key_P, Qt::ControlModifier);
    settle();
    set_print_dialog_stand_in(nullptr);
    EXPECT_TRUE(seen.box);
    EXPECT_EQ(seen.text, "Task just being printed: alpha-fe");
    EXPECT_FALSE(seen.window_enabled);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0, c.user == User::kNothing);
    EXPECT_TRUE(main_window_host()->isEnabled());
    EXPECT_EQ(abort_box(), nullptr);
    // The keyboard is the main window's again.
    QTest::qWait(20);
    EXPECT_TRUE(main_window_host()->isActiveWindow());
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
