#include "platform/qt/printer.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

#include "platform/qt/main_window_host.h"
#include "platform/qt/modal_owner.h"
#include "platform/qt/page_setup_dialog.h"
#include "platform/qt/painter_canvas.h"

namespace pelmar::platform::qt {

namespace {

std::function<bool(QPrinter&)> g_stand_in;

// The modeless box "Print" with its Abort button, shown while a job runs.
class AbortBox : public QDialog {
 public:
  AbortBox(QWidget* parent, const QString& text) : QDialog(parent) {
    setWindowTitle("Print");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* abort = new QPushButton("Abort", this);
    layout->addWidget(abort, 0, Qt::AlignCenter);
    connect(abort, &QPushButton::clicked, this, [this] { aborted = true; });
  }
  bool aborted = false;

 protected:
  void reject() override { aborted = true; }   // Esc
};

class QtPrintJob : public PrintJob {
 public:
  QtPrintJob(QPrinter& printer, QPainter& painter, AbortBox& box)
      : printer_(printer), box_(box), canvas_(painter, nullptr, QApplication::font()) {}

  Canvas& canvas() override { return canvas_; }
  int pixels_per_inch_x() const override { return printer_.logicalDpiX(); }
  int pixels_per_inch_y() const override { return printer_.logicalDpiY(); }
  int page_width() const override { return printer_.width(); }
  int page_height() const override { return printer_.height(); }
  int paper_width() const override { return hundredths(printer_.pageLayout().fullRect(QPageLayout::Millimeter).width()); }
  int paper_height() const override {
    return hundredths(printer_.pageLayout().fullRect(QPageLayout::Millimeter).height());
  }
  bool next_page() override {
    if (!failed_ && !printer_.newPage()) failed_ = true;
    return !failed_;
  }
  bool continuing() override {
    QCoreApplication::processEvents();
    return !box_.aborted;
  }
  bool failed() const { return failed_; }

 private:
  static int hundredths(qreal millimetres) { return static_cast<int>(millimetres * 100.0 + 0.5); }
  QPrinter& printer_;
  AbortBox& box_;
  PainterCanvas canvas_;
  bool failed_ = false;
};

QPageLayout layout_of(const PageValues& v) {
  const QPageSize size(QSizeF(v.paper_width / 100.0, v.paper_height / 100.0), QPageSize::Millimeter);
  const QMarginsF margins(v.margins[0] / 100.0, v.margins[1] / 100.0, v.margins[2] / 100.0, v.margins[3] / 100.0);
  const QPageLayout::Orientation orientation =
      v.paper_width > v.paper_height ? QPageLayout::Landscape : QPageLayout::Portrait;
  QPageLayout layout(QPageSize(size.definitionSize(), size.definitionUnits()), QPageLayout::Portrait, margins,
                     QPageLayout::Millimeter);
  if (orientation == QPageLayout::Landscape) {
    const QPageSize turned(QSizeF(v.paper_height / 100.0, v.paper_width / 100.0), QPageSize::Millimeter);
    layout = QPageLayout(turned, QPageLayout::Landscape, margins, QPageLayout::Millimeter);
  }
  return layout;
}

}  // namespace

QPrinter& shared_printer() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

void set_print_dialog_stand_in(std::function<bool(QPrinter&)> stand_in) { g_stand_in = std::move(stand_in); }

PrintOutcome print(const PrintRequest& request, const std::function<bool(PrintJob&)>& body) {
  QPrinter& printer = shared_printer();
  const QString document = QString::fromStdString(request.document_name);
  printer.setDocName(document);
  // A job to a file is proposed this document's file in the task's folder (after a job that went
  // to a file and with no task folder, in that file's folder): never the last file again, which
  // printing would overwrite.  A printer the dialog would offer stays the one offered.
  QString folder = QString::fromStdString(request.output_folder);
  if (folder.isEmpty() && !printer.outputFileName().isEmpty())
    folder = QFileInfo(printer.outputFileName()).dir().path();
  if (!folder.isEmpty() && !document.isEmpty()) {
    const QPrinter::OutputFormat format = printer.outputFormat();
    printer.setOutputFileName(QDir(folder).filePath(document + ".pdf"));
    if (format == QPrinter::NativeFormat) printer.setOutputFormat(QPrinter::NativeFormat);
  }
  bool accepted = false;
  if (g_stand_in) {
    accepted = g_stand_in(printer);
  } else {
    const ModalOwner owner;
    QPrintDialog dialog(&printer, owner.widget());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    accepted = dialog.exec() == QDialog::Accepted;
  }
  if (!accepted) return {kPrintCancelled, 0};
  // The whole paper is the device: the margins are the program's own.
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer)) return {kPrintDeviceError, 0};
  QWidget* owner = main_window_host();
  // The box is no child of the owner, which is disabled while the job runs and would disable its
  // child windows with it, the Abort button too; it stays above the owner as its transient window.
  AbortBox box(nullptr, QString::fromStdString(request.abort_text));
  box.winId();
  if (owner != nullptr && owner->windowHandle() != nullptr)
    box.windowHandle()->setTransientParent(owner->windowHandle());
  box.show();
  if (owner != nullptr) owner->setEnabled(false);
  bool finished = false;
  bool failed = false;
  {
    QtPrintJob job(printer, painter, box);
    finished = body(job) && !box.aborted;
    failed = job.failed();
  }
  const bool aborted = !finished && !failed;
  if (aborted) printer.abort();
  const bool ended = painter.end();
  // An aborted job prints nothing: a document printed to a file goes with it, not half written.
  if (aborted && !printer.outputFileName().isEmpty()) QFile::remove(printer.outputFileName());
  if (owner != nullptr) owner->setEnabled(true);
  box.hide();
  // The keyboard goes back to the window that printed, as when the box is closed by hand.
  if (owner != nullptr) owner->activateWindow();
  if (failed || (finished && !ended)) return {kPrintDeviceError, 0};
  return {finished ? kPrinted : kPrintAborted, 0};
}

bool page_setup(PageValues& values, const std::function<void(Canvas&, const Rect&)>& preview) {
  const ModalOwner owner;
  PageSetupDialog dialog(owner.widget(), values, preview);
  if (dialog.exec() != QDialog::Accepted) return false;
  values = dialog.values();
  // The paper and orientation hold for the print dialog too.
  shared_printer().setPageLayout(layout_of(values));
  return true;
}

}  // namespace pelmar::platform::qt
