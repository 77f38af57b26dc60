// The help window on Qt: a text browser over the HTML help document, one window for the run,
// brought to the front on every request and closed by Esc.
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include "platform/help_window.h"
#include "platform/qt/help_browser.h"
#include "platform/qt/main_window_host.h"
#include "platform/qt/qt_platform.h"

namespace pelmar::platform::qt {

namespace {

QPointer<QTextBrowser> g_browser;

bool show_in_browser(const std::string& path) {
  const QString name = QFile::decodeName(path.c_str());
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString html = QString::fromUtf8(file.readAll());
  if (g_browser.isNull()) {
    g_browser = new QTextBrowser(main_window_host());
    g_browser->setWindowFlag(Qt::Window);
    g_browser->setAttribute(Qt::WA_DeleteOnClose);
    g_browser->setOpenExternalLinks(true);
    g_browser->resize(760, 600);
    // Esc closes the help as it closes the program's dialogs.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), g_browser);
    QObject::connect(close, &QShortcut::activated, g_browser.data(), &QWidget::close);
  }
  g_browser->setHtml(html);
  g_browser->setWindowTitle("Pelmar help");
  g_browser->show();
  g_browser->raise();
  g_browser->activateWindow();
  return true;
}

}  // namespace

void install_help_browser() { set_help_document_viewer(show_in_browser); }

QTextBrowser* help_browser() { return g_browser.data(); }

}  // namespace pelmar::platform::qt
