// Page Setup in the real main window on the fitted α-iron task: the sample page shows the paper
// in its proportions with its margins, and inside them the frame of the graph and the measured
// points as the print job places them.  The sample page is saved as a picture beside the test
// output and read back by its pixels.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell_state.h"
#include "platform_qt/main_view_fixture.h"

namespace pelmar::platform::qt {
namespace {

// The bounds of the pixels of one colour in a picture (right and bottom inclusive).
struct Bounds {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Bounds bounds_of(const QImage& image, QRgb colour) {
  Bounds b;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == colour) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

constexpr QRgb kPaper = 0xFFFFFF, kMarginLine = 0xC0C0C0, kPreview = 0x0078D7;

// What the sample page shows, read from its picture.
struct SamplePicture {
  Bounds page;     // the white paper inside its black frame
  Bounds margins;  // the dotted frame of the margins
  Bounds graph;    // the preview
};

SamplePicture look_at(QWidget* dialog, const std::string& name) {
  QWidget* sample = dialog->findChild<QWidget*>("sample_page");
  EXPECT_NE(sample, nullptr);
  if (sample == nullptr) return {};
  const QImage image = sample->grab().toImage();
  image.save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/" + name));
  return {bounds_of(image, kPaper), bounds_of(image, kMarginLine), bounds_of(image, kPreview)};
}

// The margins stand where the paper and margin sizes put them, and the graph lies inside them,
// filling their width (portrait layout) or narrowed and centred (landscape layout).
void expect_placed(const SamplePicture& p, const PageValues& v, bool landscape_layout, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(p.page.empty());
  ASSERT_FALSE(p.margins.empty());
  ASSERT_FALSE(p.graph.empty());
  EXPECT_EQ(p.page.width() > p.page.height(), v.paper_width > v.paper_height);
  const double scale = (p.page.width() + 2) / static_cast<double>(v.paper_width);
  EXPECT_NEAR(p.margins.left - (p.page.left - 1), v.margins[0] * scale, 2.0);
  EXPECT_NEAR(p.margins.top - (p.page.top - 1), v.margins[1] * scale, 2.0);
  EXPECT_NEAR((p.page.right + 1) - p.margins.right, v.margins[2] * scale, 2.0);
  EXPECT_NEAR((p.page.bottom + 1) - p.margins.bottom, v.margins[3] * scale, 2.0);
  // The graph's frame hides the dotted line where they meet: a pixel of play.
  EXPECT_GE(p.graph.left, p.margins.left - 1);
  EXPECT_LE(p.graph.right, p.margins.right + 1);
  EXPECT_GE(p.graph.top, p.margins.top - 1);
  EXPECT_LE(p.graph.bottom, p.margins.bottom + 1);
  EXPECT_GT(p.graph.height(), p.margins.height() / 4);
  if (landscape_layout) {
    EXPECT_LT(p.graph.width(), p.margins.width() - 20);
    EXPECT_NEAR(p.graph.left - p.margins.left, p.margins.right - p.graph.right, 2.0);
    EXPECT_GT(p.graph.bottom, p.margins.bottom - p.margins.height() / 4);  // the height limits it
  } else {
    EXPECT_LE(p.graph.left - p.margins.left, 1);
    EXPECT_LE(p.margins.right - p.graph.right, 2);
  }
}

class PageSetupWindowQt : public MainViewWindow {
 protected:
  void SetUp() override {
    MainViewWindow::SetUp();
    open_and_zero();
    print_setup = PrintSetup{};
    shell_state.landscape_layout = false;
  }
  // Page Setup from the menu; the user acts in the dialog.
  static void page_setup(std::function<void(QWidget*)> user) {
    bool shown = false;
    when_modal([&shown, user](QWidget* dialog) {
      shown = true;
      EXPECT_EQ(dialog->windowTitle(), "Page Setup");
      user(dialog);
    });
    QAction* action = main_window_host()->menu_action(kCommandPageSetup);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown);
  }
  static void press(QWidget* dialog, const char* text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text().remove('&') == text) return QTest::mouseClick(b, Qt::LeftButton);
    ADD_FAILURE() << "no button " << text;
  }
  static void type_margin(QWidget* dialog, const char* name, const char* millimetres) {
    auto* box = dialog->findChild<QDoubleSpinBox*>(name);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, millimetres);
    QTest::keyClick(box, Qt::Key_Tab);
  }
};

TEST_F(PageSetupWindowQt, TheSamplePageShowsTheGraphInsideTheMarginsAsItWillPrint) {
  page_setup([](QWidget* dialog) {
    const PageValues a4;
    expect_placed(look_at(dialog, "page_setup_portrait.png"), a4, false, "A4 portrait");

    // The paper turned, with wide side margins: the page swaps its sides, and the band between
    // the margins, taller than the window's proportions, is filled across its width.
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("landscape"), Qt::LeftButton);
    type_margin(dialog, "margin_left", "60");
    type_margin(dialog, "margin_right", "60");
    PageValues turned = a4;
    std::swap(turned.paper_width, turned.paper_height);
    turned.margins = {6000, 1000, 6000, 1000};
    expect_placed(look_at(dialog, "page_setup_landscape.png"), turned, false, "A4 landscape, side margins");

    // A wide top margin instead leaves a band whose height limits the graph: narrowed and centred.
    type_margin(dialog, "margin_left", "10");
    type_margin(dialog, "margin_right", "10");
    type_margin(dialog, "margin_top", "60");
    turned.margins = {1000, 6000, 1000, 1000};
    expect_placed(look_at(dialog, "page_setup_top_margin.png"), turned, true, "A4 landscape, top margin");
    press(dialog, "OK");
  });
  EXPECT_EQ(print_setup.paper_width, 29690);
  EXPECT_EQ(print_setup.paper_height, 21010);
  EXPECT_EQ(print_setup.margins, (std::array<int, 4>{1000, 6000, 1000, 1000}));
  EXPECT_TRUE(shell_state.landscape_layout);
}

TEST_F(PageSetupWindowQt, CancelKeepsThePaperAndMargins) {
  page_setup([](QWidget* dialog) {
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("landscape"), Qt::LeftButton);
    type_margin(dialog, "margin_top", "30");
    press(dialog, "Cancel");
  });
  EXPECT_EQ(print_setup.paper_width, 21010);
  EXPECT_EQ(print_setup.paper_height, 29690);
  EXPECT_EQ(print_setup.margins, (std::array<int, 4>{1000, 1000, 1000, 1000}));
}

// F1 on a part of the dialog shows that part's help at the mouse, as the program's own dialogs
// do, and changes nothing.
TEST_F(PageSetupWindowQt, F1ShowsTheHelpOfThePartWithTheFocus) {
  struct Shown {
    std::string text;
    Point at;
  };
  std::vector<Shown> shown;
  hooks().help_popup = [&shown](std::string_view text, Point at) {
    shown.push_back({std::string(text), at});
    return 1;
  };
  const std::vector<const char*> parts = {"paper", "landscape", "margin_top", "OK"};
  page_setup([&parts](QWidget* dialog) {
    for (const char* part : parts) {
      QWidget* w = dialog->findChild<QWidget*>(part);
      for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text().remove('&') == part) w = b;
      if (w == nullptr) {
        ADD_FAILURE() << "no " << part;
        continue;
      }
      w->setFocus();
      QTest::keyClick(w, Qt::Key_F1);
    }
    press(dialog, "Cancel");
  });
  ASSERT_EQ(shown.size(), parts.size());
  const QPoint mouse = QCursor::pos();
  for (const Shown& s : shown) {
    EXPECT_EQ(s.at, (Point{mouse.x(), mouse.y()}));
    EXPECT_FALSE(s.text.empty());
  }
  EXPECT_NE(shown[0].text.find("paper"), std::string::npos) << shown[0].text;
  EXPECT_NE(shown[1].text.find("landscape"), std::string::npos) << shown[1].text;
  EXPECT_NE(shown[2].text.find("margin"), std::string::npos) << shown[2].text;
  EXPECT_EQ(shown[3].text, "Closes this dialogue window saving the realized changes.");
  EXPECT_EQ(print_setup.margins, (std::array<int, 4>{1000, 1000, 1000, 1000}));
}

}  // namespace
}  // namespace pelmar::platform::qt
