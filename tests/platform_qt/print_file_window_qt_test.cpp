// Print to a file with the real print dialog (no stand-in), on a machine without printers: the
// dialog proposes, and the printout goes to, the task's name with ".pdf" in the folder of its data
// file, whole, also when the data file was named relative to the current folder, for the first
// job and for a job after a job to a file.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/printer.h"
#include "platform_qt/main_view_fixture.h"

namespace pelmar::platform::qt {
namespace {

class PrintFileWindowQt : public MainViewWindow {};

// What the user saw in the print dialog and what the printer held once the dialog was set up.
struct Proposal {
  std::string field, printer;
};

TEST_F(PrintFileWindowQt, TheRealDialogProposesThePdfBesideTheDataFileWhole) {
  struct Case {
    const char* current;  // the current folder, under the test's folder
    const char* data;     // the data file as the command line names it
  };
  const Case cases[] = {{"", "task/alpha-fe.exp"}, {"task", "alpha-fe.exp"}};
  // The current folder of the test run comes back however the test ends.
  struct CurrentFolder {
    std::filesystem::path was = std::filesystem::current_path();
    ~CurrentFolder() { std::filesystem::current_path(was); }
  } current;
  const std::string folder = dir.file("task");
  std::filesystem::create_directory(folder);
  copy_example("alpha-fe", "task/alpha-fe");
  const std::string pdf = folder + "/alpha-fe.pdf";
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  std::vector<std::string> boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    std::filesystem::remove(pdf);
    std::filesystem::current_path(dir.file(c.current));
    ASSERT_EQ(start_up({c.data}), 1);
    set_command_handler(kCommandSettings, [] {});
    hooks().message_box = [&boxes](const MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return kIdOk;
    };
    state_flags.experiment_only_mode = false;
    run_state.run_counter = 1;
    read_member(1);
    compute(true);
    std::vector<Proposal> proposals;
    for (int job = 1; job <= 2; ++job) {
      // Print box: OK; the print dialog: what it proposes, then Print; a file there from the job
      // before: Yes to Qt's own question whether to overwrite it.
      when_modal([&proposals](QWidget* box) {
        when_modal([&proposals](QWidget* dialog) {
          const auto* name = dialog->findChild<QLineEdit*>("filename");
          proposals.push_back({name != nullptr ? name->text().toStdString() : std::string("(no field)"),
                               shared_printer().outputFileName().toStdString()});
          // Qt's question whether to overwrite the file: Yes.  Any other box of the dialog (the
          // name is a folder, the file cannot be written) is closed, and the dialog with it.
          QPointer<QDialog> print_dialog = qobject_cast<QDialog*>(dialog);
          when_modal([print_dialog, &proposals](QWidget* question) {
            auto* m = qobject_cast<QMessageBox*>(question);
            if (m == nullptr) return;
            if (m->button(QMessageBox::Yes) != nullptr) {
              m->button(QMessageBox::Yes)->click();
              return;
            }
            proposals.back().field += " (" + m->text().toStdString() + ")";
            m->accept();
            QTimer::singleShot(0, [print_dialog] {
              if (print_dialog) print_dialog->reject();
            });
          });
          QTest::keyClick(dialog, Qt::Key_Return);
        });
        QTest::keyClick(box, Qt::Key_Return);
      });
      ASSERT_TRUE(main_window_host()->menu_action(kCommandPrint)->isEnabled());
      main_window_host()->menu_action(kCommandPrint)->trigger();
      settle();
      EXPECT_TRUE(std::filesystem::exists(pdf)) << "job " << job;
    }
    std::filesystem::current_path(current.was);
    const Proposal whole{pdf, pdf};
    ASSERT_EQ(proposals.size(), 2u);
    for (const Proposal& p : proposals) {
      EXPECT_EQ(p.field, whole.field);
      EXPECT_EQ(p.printer, whole.printer);
    }
    EXPECT_EQ(shared_printer().outputFileName().toStdString(), pdf);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    // Nothing was printed where a relative name would take the dialog, the home folder.
    for (const char* name : {"alpha-fe.pdf", "task/alpha-fe.pdf"})
      EXPECT_FALSE(std::filesystem::exists(home + "/" + name)) << name;
    destroy_main_window();
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
