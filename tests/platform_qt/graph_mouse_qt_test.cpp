// The mouse on the main spectrum graph as a user meets it: the real main window under the
// offscreen platform on the α-iron example, driven with QTest mouse events.  Modify mode's drag
// handles change the sextet and post Zero; the level bar stretches the scale; the pointer shows
// its coordinates; a rubber rectangle zooms; the context menu opens at the pointer; the wheel and
// the double click reach their commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "app/graph_zoom.h"
#include "app/level_bar.h"
#include "common/component_state.h"
#include "components/singlet_insertion.h"
#include "model/model_columns.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "model/component_lookup.h"
#include "model/par_backup.h"
#include "platform/frame.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "results/component_evaluation.h"
#include "results/component_subspectra.h"
#include "common/spectrum_records.h"
#include "fit/model_value.h"
#include "fit/line_request.h"

namespace pelmar::platform::qt {
namespace {

constexpr QRgb kHeldMarker = 0xFF7F7F;    // light red
constexpr QRgb kCoordinates = 0x0000FF;   // blue

class GraphMouseQt : public MainViewWindow {
 protected:
  std::map<int, int> runs;               // commands the test stands in for, and how often they ran
  std::vector<std::string> messages;     // message boxes shown (answered with their default)

  void SetUp() override {
    MainViewWindow::SetUp();
    hooks().message_box = [this](const MessageBoxRequest& r) {
      messages.push_back(r.text);
      return default_answer(r);
    };
  }

  // Counts a command in place of its handler.
  void count(int command) { set_command_handler(command, [this, command] { ++runs[command]; }); }

  ClientWidget* client() const { return main_window_host()->client(); }

  // The example evaluated (Zero) and shown; the commands the test watches are counted.
  void open_example() {
    open_task();
    main_window_host()->resize(1200, 800);
    QCoreApplication::processEvents();
    compute(true);
    QCoreApplication::processEvents();
    for (int command : {kCommandZero, kCommandPreviousComponent, kCommandNextComponent, kCommandChange}) count(command);
  }

  // Modify, and the redraw of the Zero it posts.
  void modify() {
    ASSERT_TRUE(send_command(kCommandModify));
    QCoreApplication::processEvents();
    ASSERT_EQ(runs[204], 1);
    redraw();
  }
  // The parameter file as the table now holds it, then the redraw.
  void save_and_redraw() {
    save_par_with_backup(1, false, false);
    redraw();
  }
  void redraw() {
    runs[204] = 0;
    compute(true);
    QCoreApplication::processEvents();
    client()->update_now();
  }

  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string par() const { return bytes(dir.file("alpha-fe.par")); }

  static QPoint handle(int h) { return {handle_positions.handle_x(1, h, 1), handle_positions.handle_y(1, h, 1)}; }
  static float x_value(int pixel) {
    return pixel_to_value(plot_ranges.x_min, plot_ranges.x_max, plot_frame.plot_left, plot_frame.plot_right, pixel);
  }
  static float& value(int slot) { return parameter_table.values(slot, 1); }

  // A singlet of width 0.2 mm/s added without clicks: its placement click is awaited.
  static void await_singlet_click() {
    SingletRequest q;
    q.width.value = 0.2f;
    ASSERT_EQ(add_singlet(q, 1, {}), 1);
    current_component_state = CurrentComponent{total_components, 3};
    placement_state.pending_command = kCommandAddSinglet;
    state_flags.component_mode = true;
  }
  // A click in the middle of the spectrum (between lines 3 and 4), 30 rows below the baseline.
  static QPoint middle_click() {
    return {plot_frame.plot_left + (plot_frame.plot_right - plot_frame.plot_left) / 2 + 8,
            handle_positions.mean_background_row + 30};
  }
  // The first point of spectrum 1 at or right of the velocity of the pixel column (within half a step).
  static int point_at(int pixel) {
    int j = 1;
    while (j < fit_control.point_count && spectrum_points.x(1, j) < x_value(pixel) - 0.499f * plot_ranges.x_step) ++j;
    return j;
  }

  void drag(QPoint from, QPoint to) {
    QTest::mousePress(client(), Qt::LeftButton, {}, from);
    QTest::mouseMove(client(), to);
    QTest::mouseRelease(client(), Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
  }
};

TEST_F(GraphMouseQt, DraggingTheOuterLineMovesItAndTheReleaseRewritesTheFileAndPostsZero) {
  open_example();
  modify();
  EXPECT_TRUE(state_flags.component_mode);
  EXPECT_EQ(plot_frame.plot_left, plot_frame.table_width);
  ASSERT_EQ(placement_state.marker_count, 5);
  const std::string before = par();
  const QPoint line1 = handle(1);
  const QPoint to(line1.x() - 40, line1.y());

  QTest::mousePress(client(), Qt::LeftButton, {}, line1);
  EXPECT_EQ(placement_state.drag_handle, 1);
  EXPECT_EQ(client()->cursor().shape(), Qt::BlankCursor);   // the pointer hides while a handle is held
  QTest::mouseMove(client(), to);
  EXPECT_EQ(handle_positions.handle_x(1, 1, 1), to.x());
  const QImage held = client()->surface();
  EXPECT_EQ(held.pixel(to) & 0xFFFFFF, kHeldMarker);
  EXPECT_NE(held.pixel(line1) & 0xFFFFFF, kHeldMarker);     // the old place shows the graph again
  QTest::mouseRelease(client(), Qt::LeftButton, {}, to);
  QCoreApplication::processEvents();

  EXPECT_EQ(placement_state.drag_handle, 0);
  EXPECT_NE(client()->cursor().shape(), Qt::BlankCursor);
  // Line 1 of a sextet without quadrupole shift lies at δ − 1.35667·B: it is now at the release.
  find_sextet_params(1);
  const ComponentSlots& s = component_slots;
  EXPECT_NEAR(value(s.sextet_shift_slot) - kSextetOuterFactorFe57 * value(s.sextet_splitting_slot), x_value(to.x()), 1e-5);
  EXPECT_GT(value(s.sextet_splitting_slot), 3.85f);   // dragged outwards: a larger splitting
  EXPECT_NE(par(), before);
  EXPECT_TRUE(std::filesystem::exists(dir.file("alpha-fe.bak")));
  EXPECT_EQ(runs[204], 1);
  EXPECT_TRUE(messages.empty());
}

// Each row starts from the redrawn example in Modify mode.
TEST_F(GraphMouseQt, TheHandleRulesBoundsAndTheStillRelease) {
  open_example();
  modify();
  const ComponentSlots& s = component_slots;
  find_sextet_params(1);
  const int shift = s.sextet_shift_slot;
  const int split = s.sextet_splitting_slot;
  const int intensity = s.sextet_intensity_slot;

  {  // The centre handle sets the isomer shift to the pointer's x, even outside its bounds.
    parameter_table.lower(shift, 1) = 0.01f;
    parameter_table.upper(shift, 1) = 0.05f;
    const QPoint centre = handle(5);
    const QPoint to(centre.x() + 60, centre.y());
    drag(centre, to);
    EXPECT_FLOAT_EQ(value(shift), x_value(to.x()));
    EXPECT_GT(value(shift), 0.05f);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(runs[204], 1);
    parameter_table.lower(shift, 1) = parameter_table.upper(shift, 1) = 0.0f;
    value(shift) = 0.03f;
    save_and_redraw();
  }
  {  // Line 1 dragged past the splitting's upper bound: the bound, with one message.
    parameter_table.lower(split, 1) = 3.0f;
    parameter_table.upper(split, 1) = 4.0f;
    const QPoint line1 = handle(1);
    drag(line1, {plot_frame.plot_left + 2, line1.y()});
    EXPECT_FLOAT_EQ(value(split), 4.0f);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Must hold: 'Lower bound' < 'Value' < 'Upper bound'!");
    messages.clear();
    parameter_table.lower(split, 1) = parameter_table.upper(split, 1) = 0.0f;
    value(split) = 3.85f;
    save_and_redraw();
  }
  {  // Half the drawn depth below the background row halves the intensity.
    const QPoint line6 = handle(2);
    const int length = handle_positions.handle_length(1, 2, 1);
    ASSERT_GT(length, 10);
    const float old = value(intensity);
    const int row = handle_positions.mean_background_row + length / 2;
    drag(line6, {line6.x(), row});
    EXPECT_NEAR(value(intensity), old * static_cast<float>(length / 2) / static_cast<float>(length), 1e-6);
    EXPECT_NEAR(value(intensity), old / 2.0f, old / static_cast<float>(length));
    value(intensity) = old;
    save_and_redraw();
  }
  {  // A handle drawn at the background row (depth 0) leaves the intensity alone.
    const QPoint line6 = handle(2);
    handle_positions.handle_length(1, 2, 1) = 0;
    const float old = value(intensity);
    drag(line6, {line6.x(), line6.y() - 30});
    EXPECT_FLOAT_EQ(value(intensity), old);
    save_and_redraw();
  }
  {  // A release at the press pixel changes nothing and posts nothing.
    const std::string before = par();
    const float b = value(split);
    const QPoint line1 = handle(1);
    QTest::mousePress(client(), Qt::LeftButton, {}, line1);
    QTest::mouseMove(client(), {line1.x() + 20, line1.y()});
    QTest::mouseMove(client(), line1);
    QTest::mouseRelease(client(), Qt::LeftButton, {}, line1);
    QCoreApplication::processEvents();
    EXPECT_EQ(par(), before);
    EXPECT_FLOAT_EQ(value(split), b);
    EXPECT_EQ(runs[204], 0);
  }
  {  // A fixed splitting is never moved.
    parameter_table.errors(split, 1) = 0.0f;
    const float b = value(split);
    const QPoint line1 = handle(1);
    drag(line1, {line1.x() - 30, line1.y()});
    EXPECT_FLOAT_EQ(value(split), b);
  }
}

TEST_F(GraphMouseQt, ModifyShowsTheCurrentComponentsTableAndTitleLine) {
  open_example();
  modify();
  ASSERT_GT(plot_frame.table_width, 0);
  const QImage shot = client()->surface();
  shot.save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/modify_table.png"));
  // Text is smoothed: count the pixels close to a colour.
  const auto near = [&shot](QRgb colour, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = shot.pixel(x, y);
        n += std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
             std::abs(qBlue(p) - qBlue(colour)) < 40;
      }
    return n;
  };
  // Labels in dark red, the free sextet values in red, the shares in green, inside the column
  // left of the graph.
  const QRect column(0, plot_frame.frame_top, plot_frame.table_width - 8, plot_frame.frame_bottom - plot_frame.frame_top);
  EXPECT_GT(near(qRgb(127, 0, 0), column), 200);
  EXPECT_GT(near(qRgb(255, 0, 0), column), 100);
  EXPECT_GT(near(qRgb(0, 127, 0), column), 50);
  // The title line names the sextet at the status position, right of 18 characters.
  const QRect status(18 * ui_handles.char_width, ui_handles.status_line_top - ui_handles.line_height,
                     10 * ui_handles.char_width, 2 * ui_handles.line_height);
  EXPECT_GT(near(qRgb(127, 0, 0), status), 8);
}

TEST_F(GraphMouseQt, TheLevelBarGoesWhenTheComponentViewEnds) {
  open_example();
  modify();
  ASSERT_NE(main_window_host()->scroll_bar(kLevelBar), nullptr);
  // A fit leaves the component view; the next paint of the main view takes Modify's controls away.
  state_flags.component_mode = false;
  run_state.display_state = kDisplayMain;
  client()->invalidate(nullptr);
  client()->update_now();
  EXPECT_EQ(main_window_host()->scroll_bar(kLevelBar), nullptr);
  EXPECT_EQ(main_window_host()->button(kFullLevelButton), nullptr);
}

TEST_F(GraphMouseQt, TheLevelBarMovesTheEdgeAndHundredPercentPutsItBack) {
  open_example();
  modify();
  QScrollBar* bar = main_window_host()->scroll_bar(kLevelBar);
  ASSERT_NE(bar, nullptr);
  QPushButton* full = main_window_host()->button(kFullLevelButton);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->text(), "100%");
  // The α-iron baseline lies in the upper half of the graph: the bottom edge moves.
  ASSERT_LT(handle_positions.mean_background_row, (plot_frame.frame_top + plot_frame.frame_bottom) / 2);
  const int bottom = plot_frame.frame_bottom;
  EXPECT_EQ(bar->value(), bottom);

  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCoreApplication::processEvents();
  EXPECT_EQ(plot_frame.map_bottom, bottom + 50);
  EXPECT_EQ(bar->value(), bottom + 50);
  EXPECT_EQ(runs[204], 1);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  QCoreApplication::processEvents();
  EXPECT_EQ(plot_frame.map_bottom, bottom + 45);
  EXPECT_EQ(runs[204], 2);

  // At the end of the range a page-down changes nothing and posts nothing.
  for (int i = 0; i < 400 && plot_frame.map_bottom < level_bar_info.maximum; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCoreApplication::processEvents();
  ASSERT_EQ(plot_frame.map_bottom, level_bar_info.maximum);
  runs[204] = 0;
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCoreApplication::processEvents();
  EXPECT_EQ(plot_frame.map_bottom, level_bar_info.maximum);
  EXPECT_EQ(runs[204], 0);

  QTest::mouseClick(full, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(plot_frame.map_bottom, bottom);
  EXPECT_EQ(bar->value(), bottom);
  EXPECT_EQ(runs[204], 1);
  QTest::mouseClick(full, Qt::LeftButton);   // already at full height: nothing posted
  QCoreApplication::processEvents();
  EXPECT_EQ(runs[204], 1);
}

TEST_F(GraphMouseQt, ThePointerShowsItsCoordinatesAndTheArrowOverTheTable) {
  open_example();
  const QRect strip(0, ui_handles.status_line_top - ui_handles.line_height, 20 * ui_handles.char_width,
                    2 * ui_handles.line_height);
  const auto blue = [&] {
    const QImage shot = client()->surface();
    int n = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
      for (int x = strip.left(); x <= strip.right(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == kCoordinates;
    return n;
  };
  EXPECT_EQ(blue(), 0);
  QTest::mouseMove(client(), {600, (plot_frame.frame_top + plot_frame.frame_bottom) / 2});
  EXPECT_GT(blue(), 20);

  modify();
  QTest::mouseMove(client(), {plot_frame.table_width / 2, 300});
  EXPECT_EQ(client()->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(client(), {plot_frame.table_width + 100, 300});
  EXPECT_EQ(client()->cursor().shape(), cursor_shape(kCursorProgram));
}

TEST_F(GraphMouseQt, ARubberRectangleZoomsTheSameFromEitherCornerAndBasicGraphGoesBack) {
  open_example();
  ASSERT_TRUE(send_command(kCommandBasicGraph));  // Basic Graph: data and fit with a margin at both ends
  QCoreApplication::processEvents();
  const PlotRanges whole = plot_ranges;
  const int top = plot_frame.map_top + 40;
  const int bottom = plot_frame.map_bottom - 60;
  const int left = plot_frame.plot_right * 2 / 5, right = plot_frame.plot_right * 7 / 10;
  const QPoint a(left, top), b(right, bottom);
  EXPECT_FALSE(main_window_host()->menu_action(kCommandBasicGraph)->isEnabled());
  drag(b, a);   // from bottom right to top left
  const PlotRanges zoomed = plot_ranges;
  EXPECT_FLOAT_EQ(zoomed.x_min, pixel_to_value(whole.x_min, whole.x_max, plot_frame.plot_left, plot_frame.plot_right, left));
  EXPECT_FLOAT_EQ(zoomed.x_max, pixel_to_value(whole.x_min, whole.x_max, plot_frame.plot_left, plot_frame.plot_right, right));
  EXPECT_FLOAT_EQ(zoomed.y_max, pixel_to_value(whole.y_min, whole.y_max, plot_frame.map_bottom - 5, plot_frame.map_top, top));
  EXPECT_FLOAT_EQ(zoomed.y_min, pixel_to_value(whole.y_min, whole.y_max, plot_frame.map_bottom - 5, plot_frame.map_top, bottom));
  EXPECT_TRUE(main_window_host()->menu_action(kCommandBasicGraph)->isEnabled());
  EXPECT_FALSE(zoom_rectangle.zoom_saved);

  ASSERT_TRUE(send_command(kCommandBasicGraph));  // Basic Graph: the whole spectrum again
  QCoreApplication::processEvents();
  EXPECT_FLOAT_EQ(plot_ranges.x_min, whole.x_min);
  drag(a, b);   // from top left to bottom right: the same ranges
  EXPECT_FLOAT_EQ(plot_ranges.x_min, zoomed.x_min);
  EXPECT_FLOAT_EQ(plot_ranges.x_max, zoomed.x_max);
  EXPECT_FLOAT_EQ(plot_ranges.y_min, zoomed.y_min);
  EXPECT_FLOAT_EQ(plot_ranges.y_max, zoomed.y_max);

  // A plain click changes no range.
  const PlotRanges before = plot_ranges;
  QTest::mouseClick(client(), Qt::LeftButton, {}, {left + 20, top + 20});
  QCoreApplication::processEvents();
  EXPECT_FLOAT_EQ(plot_ranges.x_min, before.x_min);
  EXPECT_FLOAT_EQ(plot_ranges.y_max, before.y_max);
}

TEST_F(GraphMouseQt, TheContextMenuOpensAtThePointerOfAWindowAwayFromTheOrigin) {
  open_example();
  modify();
  MainWindowHost* w = main_window_host();
  w->showNormal();
  w->setGeometry(100, 100, 1000, 700);
  QCoreApplication::processEvents();
  const QPoint click(420, 260);
  QPoint opened(-1, -1);
  std::map<QString, bool> enabled;
  QTimer::singleShot(50, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      opened = menu->pos();
      for (QAction* a : menu->actions()) enabled[a->text()] = a->isEnabled();
      menu->close();
    }
  });
  QTest::mousePress(client(), Qt::RightButton, {}, click);
  QCoreApplication::processEvents();
  EXPECT_EQ(opened, client()->mapToGlobal(click));
  EXPECT_TRUE(enabled["Title... "]);
  EXPECT_TRUE(enabled["Basic Graph"]);
  EXPECT_TRUE(enabled["Change..."]);   // one spectrum
  EXPECT_FALSE(enabled["Shift Up"]);   // the only sextet moves neither way
}

TEST_F(GraphMouseQt, TheWheelAndTheDoubleClickReachTheirCommands) {
  open_example();
  // Outside component mode a double click switches Modify mode on.
  QTest::mouseDClick(client(), Qt::LeftButton, {}, {plot_frame.plot_right / 2, 300});
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();   // the Zero that Modify posted
  EXPECT_TRUE(state_flags.component_mode);
  EXPECT_TRUE(state_flags.modify_mode);
  EXPECT_EQ(runs[204], 1);
  redraw();

  // A double click on a handle of the current component opens its edit dialog (Change).
  QTest::mouseDClick(client(), Qt::LeftButton, {}, handle(5));
  QCoreApplication::processEvents();
  EXPECT_EQ(runs[111], 1);
  EXPECT_EQ(runs[204], 0);   // the still presses and releases of the double click change nothing

  // Half notches add up; toward the user the next component, away the previous.
  const auto turn = [this](int delta) {
    const QPointF at(600, 300);
    QWheelEvent e(at, client()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(client(), &e);
    QCoreApplication::processEvents();
  };
  turn(0);
  turn(-60);
  EXPECT_EQ(runs[109], 0);
  turn(-60);
  EXPECT_EQ(runs[109], 1);
  turn(120);
  EXPECT_EQ(runs[108], 1);
  hooks().set_menu_enabled(kCommandPreviousComponent, false);
  turn(120);
  EXPECT_EQ(runs[108], 1);   // only while Previous is enabled
}

// A singlet added with its own width: the click on the line and a sideways drag show the line's
// outline and set its width; a release without a move keeps the dialog's width.
TEST_F(GraphMouseQt, ASingletClickAndASidewaysDragSetTheLineWidth) {
  open_example();
  const auto add = [] {
    ASSERT_NO_FATAL_FAILURE(await_singlet_click());
    state_flags.modify_mode = true;
  };
  // The singlets summary that the insertion asks for opens at the redraw after each placement;
  // the user keeps the singlet with OK.
  std::vector<std::string> tables;
  set_dialog_shown_callback([&tables](RenderedDialog& d) {
    tables.push_back(d.windowTitle().toStdString());
    QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
  });
  // The evaluation that the placement asks for (Zero) redraws the graph, and the redraw opens the
  // table; what its OK posts runs before the next placement.
  const auto meet_table = [this, &tables](std::size_t n) {
    redraw();
    settle();
    EXPECT_EQ(tables, std::vector<std::string>(n, "Singlets summary: links"));
    runs[204] = 0;
  };
  add();
  client()->update_now();
  const QPoint at(plot_frame.plot_right / 2 + 40, handle_positions.mean_background_row + 30);
  const QPoint to(at.x() + 10, at.y() + 5);
  const QRect around(at.x() - 30, at.y() - 60, 60, 120);
  const QImage before = client()->surface().copy(around);

  QTest::mousePress(client(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(placement_state.preview_active);
  EXPECT_EQ(placement_state.clicks_pending, 0);
  QTest::mouseMove(client(), to);
  const QImage outline = client()->surface();
  int black = 0;
  for (int x = at.x() - 10; x <= at.x() + 10; ++x)
    for (int y = around.top(); y <= around.bottom(); ++y) black += (outline.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(black, 15);
  QTest::mouseRelease(client(), Qt::LeftButton, {}, to);
  QCoreApplication::processEvents();
  EXPECT_FALSE(placement_state.preview_active);
  EXPECT_EQ(client()->surface().copy(around), before);   // the outline left no trace
  find_singlet_params(total_components);
  // Twice the sideways distance of 10 pixels, in data units.
  const float pixel = (plot_ranges.x_max - plot_ranges.x_min) / static_cast<float>(plot_frame.plot_right - plot_frame.plot_left);
  EXPECT_FLOAT_EQ(value(component_slots.singlet_width_slot), 20.0f * pixel);
  EXPECT_EQ(runs[204], 1);   // the placement ended
  meet_table(1);

  add();
  QTest::mousePress(client(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(client(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  find_singlet_params(total_components);
  EXPECT_FLOAT_EQ(value(component_slots.singlet_width_slot), 0.2f);
  EXPECT_EQ(runs[204], 1);
  meet_table(2);
}

// In Modify mode a press at the column of another component's handle chooses that component; a
// press away from every handle steps to the next component.
TEST_F(GraphMouseQt, APressAtAnotherComponentsHandleChoosesIt) {
  open_example();
  SingletRequest q;   // a singlet typed in full: no click expected
  q.intensity = {true, 0.05f};
  q.position = {true, 5.0f};
  q.width.value = 0.2f;
  ASSERT_EQ(add_singlet(q, 1, {}), 1);
  save_par_with_backup(1, false, true);
  redraw();
  modify();
  ASSERT_EQ(current_component_state.current_component, 1);
  ASSERT_EQ(total_components, 2);
  const QPoint singlet(handle_positions.handle_x(2, 1, 1), (plot_frame.frame_top + plot_frame.axis_row) / 2);
  QTest::mouseClick(client(), Qt::LeftButton, {}, singlet);
  QCoreApplication::processEvents();
  EXPECT_EQ(current_component_state.current_component, 2);
  EXPECT_EQ(current_component_state.current_kind, 3);
  EXPECT_EQ(component_selection(2, 1), kSelectedCurrent);
  EXPECT_EQ(component_selection(1, 1), 0);
  EXPECT_EQ(placement_state.marker_count, 1);
  EXPECT_EQ(runs[109], 0);

  // Away from every handle column: the next component (posted).
  const int empty = value_to_pixel(plot_ranges.x_min, plot_ranges.x_max, plot_frame.plot_left, plot_frame.plot_right, -8.0f);
  QTest::mouseClick(client(), Qt::LeftButton, {}, {empty, singlet.y()});
  QCoreApplication::processEvents();
  EXPECT_EQ(runs[109], 1);
  EXPECT_EQ(current_component_state.current_component, 2);
}

// The handles of the other kinds, each row on a fresh copy of the tin oxides (a doublet, then a
// singlet) in Modify mode, the component chosen with Previous or Next: the release sets the
// parameters by the handle's rule, rewrites the file with the old one as .bak, and Zero redraws.
TEST_F(GraphMouseQt, TheHandlesOfADoubletASingletAndTheBackgroundSetTheirParameters) {
  // The doublet with the positions of its two lines in place of centre and half splitting.
  std::string own_lines = testing_support::read_bytes(std::string(PELMAR_EXAMPLES) + "/tin-oxides.par");
  own_lines.replace(own_lines.find("P01D01Q  =0.6500000"), 19, "P01D01N  = 1.950000");
  own_lines.replace(own_lines.find("P01D01S  = 2.600000"), 19, "P02D01N  = 3.250000");
  // What a release at (x, y) with the depth ratio R did, from the values before it (by name).
  using Values = std::map<std::string, float>;
  struct Release {
    float x, y, ratio;
    Values before;
  };
  struct Case {
    const char* what;
    const char* par;  // the file's text, or the example's
    int step;         // from doublet 1: 0 stays, +1 the singlet, -1 the background
    int handle;
    QPoint move;  // from the handle
    std::function<Values(const Release&)> expected;
  };
  const Case cases[] = {
      {"doublet centre: the shift", nullptr, 0, 3, {40, 0}, [](const Release& r) { return Values{{"P01D01S", r.x}, {"P01D01Q", r.before.at("P01D01Q")}}; }},
      {"doublet line 1: half splitting and intensity", nullptr, 0, 1, {-30, -20}, [](const Release& r) {
         return Values{{"P01D01Q", std::fabs(r.before.at("P01D01S") - r.x)},
                       {"HI1D01S", r.before.at("HI1D01S") * r.ratio},
                       {"P01D01S", r.before.at("P01D01S")}};
       }},
      {"doublet line 1 of own lines: line 2 the other way", own_lines.c_str(), 0, 1, {25, 0}, [](const Release& r) {
         return Values{{"P01D01N", r.x}, {"P02D01N", r.before.at("P02D01N") - (r.x - r.before.at("P01D01N"))}};
       }},
      {"singlet: position and intensity", nullptr, 1, 1, {-35, 15}, [](const Release& r) {
         return Values{{"P01L01N", r.x}, {"HI1L01N", r.before.at("HI1L01N") * r.ratio}, {"HI1D01S", r.before.at("HI1D01S")}};
       }},
      {"background: the level", nullptr, -1, 1, {0, 25}, [](const Release& r) { return Values{{"B1R1", r.y}}; }},
  };
  const auto slot_of = [](const std::string& name) {
    for (int i = 1; i <= fit_control.param_count; ++i)
      if (parameter_table.names(i).trimmed() == name) return i;
    return 0;
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string task = "tin" + std::to_string(++row);
    copy_example("tin-oxides", task);
    if (c.par != nullptr) testing_support::write_bytes(dir.file(task + ".par"), c.par);
    open_and_zero(task);
    ASSERT_TRUE(send_command(kCommandModify));
    settle();
    if (c.step != 0) {
      ASSERT_TRUE(send_command(c.step > 0 ? kCommandNextComponent : kCommandPreviousComponent));
      settle();
    }
    client()->update_now();
    const int component = 1 + c.step;
    ASSERT_EQ(current_component_state.current_component, component);
    const QPoint from(handle_positions.handle_x(component, c.handle, 1), handle_positions.handle_y(component, c.handle, 1));
    const QPoint to = from + c.move;
    Release r{x_value(to.x()),
              pixel_to_value(plot_ranges.y_min, plot_ranges.y_max, plot_frame.map_bottom - 5, plot_frame.map_top, to.y()),
              static_cast<float>(to.y() - handle_positions.mean_background_row) /
                  static_cast<float>(handle_positions.handle_length(component, c.handle, 1)),
              {}};
    for (int i = 1; i <= fit_control.param_count; ++i) r.before[std::string(parameter_table.names(i).trimmed())] = value(i);
    const std::string before = testing_support::read_bytes(dir.file(task + ".par"));

    drag(from, to);
    for (const auto& [name, v] : c.expected(r)) {
      ASSERT_GT(slot_of(name), 0) << name;
      EXPECT_NEAR(value(slot_of(name)), v, 1e-5f * std::max(1.0f, std::fabs(v))) << name;
    }
    EXPECT_EQ(testing_support::read_bytes(dir.file(task + ".bak")), before);
    settle();  // the Zero the release posted reads the file back
    for (const auto& [name, v] : c.expected(r)) EXPECT_NEAR(value(slot_of(name)), v, 1e-5f * std::max(1.0f, std::fabs(v))) << name;
    EXPECT_TRUE(messages.empty());
  }
}

// The α-iron task with the transmission integral (source width parameters at the end).
void write_transmission_task(const std::string& path) {
  const char* records[] = {"010000&TR", "alpha-Fe foil with the transmission integral",
                           "B1R1 = 0.998 + 1,", "HI1S01I = 0.15 + 1,", "HP2S01S = 0.6 + 1,", "HP3S01S = 0.3 + 1,",
                           "P01S01F = 3.85 + 1,", "P01S01I = 0.03 + 1,", "S01S01I = 0.32 + 1,", "SRCS = 1 + 0,",
                           "SRCWG = 0.05 + 0,", "SRCWL = 0.1 + 0", "@"};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const char* r : records) out << r << "\r\n";
}

// With the transmission integral the intensity a click reads off the spectrum is corrected: the
// model of the new singlet alone then has about the picked depth at the picked point.
TEST_F(GraphMouseQt, AClickedSingletIsCorrectedForTheTransmissionIntegral) {
  write_transmission_task(dir.file("alpha-fe.par"));
  open_example();
  ASSERT_EQ(model_description.transmission_mode, 1);
  ASSERT_NO_FATAL_FAILURE(await_singlet_click());
  state_flags.modify_mode = true;
  const QPoint at = middle_click();
  QTest::mouseClick(client(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  EXPECT_TRUE(placement_state.transmission_corrected);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("alpha-fe.par.tmp")));
  EXPECT_EQ(bytes(dir.file("alpha-fe.par")).find("HR1"), std::string::npos);
  find_singlet_params(total_components);
  const int intensity = component_slots.singlet_intensity_slot;
  const float y = pixel_to_value(plot_ranges.y_min, plot_ranges.y_max, plot_frame.map_bottom - 5, plot_frame.map_top, at.y());
  const int j = point_at(at.x());
  const double depth = 1.0 - y / model_value_cache.background_factor(1, j);
  ASSERT_GT(depth, 0.0);
  EXPECT_NE(value(intensity), static_cast<float>(depth));   // not the bare depth

  // The model of the singlet alone, evaluated anew with the corrected intensity.
  int errors = 0, warnings = 0, comments = 0;
  compile_model(1, errors, warnings, comments, 0, tool_settings.accuracy_q, tool_settings.accuracy_alpha);
  ASSERT_EQ(errors, 0);
  prepare_component_evaluation(tool_settings.accuracy_q, tool_settings.accuracy_alpha);
  auto values = std::make_unique<ParameterValues>();
  for (int i = 1; i <= kMaxSlots; ++i) (*values)(i) = parameter_table.values(i, 1);
  std::vector<double> f;
  component_line_part(1, total_components, *values, f);
  ASSERT_GE(f.size(), static_cast<std::size_t>(j));
  EXPECT_NEAR(f[static_cast<std::size_t>(j - 1)], depth, 0.01 * depth);
}

// A click whose depth is 0 gives a line whose model is 0 at the picked point: nothing to scale,
// the intensity read from the spectrum stays and the user is told.
TEST_F(GraphMouseQt, ATransmissionCorrectionWithAZeroModelKeepsTheIntensityAndWarns) {
  write_transmission_task(dir.file("alpha-fe.par"));
  open_example();
  ASSERT_NO_FATAL_FAILURE(await_singlet_click());
  const QPoint at = middle_click();
  // The background at the picked point equals the clicked value: depth 0.
  const int j = point_at(at.x());
  model_value_cache.background_factor(1, j) =
      pixel_to_value(plot_ranges.y_min, plot_ranges.y_max, plot_frame.map_bottom - 5, plot_frame.map_top, at.y());
  QTest::mouseClick(client(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("the model of the line is zero at the clicked point"), std::string::npos);
  find_singlet_params(total_components);
  EXPECT_FLOAT_EQ(value(component_slots.singlet_intensity_slot), 0.0f);
  EXPECT_FALSE(std::filesystem::exists(dir.file("alpha-fe.par.tmp")));
}

// A failing evaluation (its scratch copy of the parameter file cannot be written) says so and
// leaves the user's parameter file as the click's backup rewrite left it.
TEST_F(GraphMouseQt, AFailedTransmissionEvaluationLeavesTheUsersFile) {
  write_transmission_task(dir.file("alpha-fe.par"));
  open_example();
  ASSERT_NO_FATAL_FAILURE(await_singlet_click());
  std::filesystem::create_directory(dir.file("alpha-fe.par.tmp"));
  std::filesystem::create_directory(dir.file("alpha-fe.par.tmp/keep"));   // not removable
  const QPoint at = middle_click();
  QTest::mouseClick(client(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Input data error!"), messages.end());
  const std::string file = bytes(dir.file("alpha-fe.par"));
  EXPECT_NE(file.find("HI1L01N"), std::string::npos);   // the new singlet, as the user's model holds it
  EXPECT_NE(file.find("SRCWG"), std::string::npos);
  EXPECT_EQ(series_files.par_files(1).str(), dir.file("alpha-fe.par"));
  find_singlet_params(total_components);
  EXPECT_GT(value(component_slots.singlet_intensity_slot), 0.0f);   // the click's intensity with the width factor
}

}  // namespace
}  // namespace pelmar::platform::qt
