// The dialog host without a display: control state, the notifications the procedure receives,
// the Enter/Escape rules and the scripted users of headless runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/window.h"

namespace pelmar::platform {
namespace {

struct Event {
  int id;
  int notify;
  bool operator==(const Event&) const = default;
};

// A dialog with an edit, a check box, two radio groups, an OK/Cancel pair and a spare button.
DialogTemplate sample_template(bool with_default_button) {
  DialogTemplate t;
  t.name = "SampleBox";
  t.caption = "Sample";
  t.cx = 200;
  t.cy = 100;
  t.controls = {
      {kStaticId, ControlKind::Static, "Label", 5, 5, 50, 8, 0},
      {10, ControlKind::Edit, "start", 5, 15, 100, 12, 0},
      {11, ControlKind::CheckBox, "Box", 5, 30, 50, 10, 0},
      {20, ControlKind::RadioButton, "A", 5, 40, 30, 10, kStyleGroup},
      {21, ControlKind::RadioButton, "B", 40, 40, 30, 10, 0},
      {30, ControlKind::RadioButton, "C", 5, 50, 30, 10, kStyleGroup},
      {31, ControlKind::RadioButton, "D", 40, 50, 30, 10, 0},
      {with_default_button ? 1 : 5, with_default_button ? ControlKind::DefPushButton
                                                        : ControlKind::PushButton,
       "OK", 5, 80, 40, 14, 0},
      {2, ControlKind::PushButton, "Cancel", 50, 80, 40, 14, 0},
      {7, ControlKind::PushButton, "Spare", 100, 80, 40, 14, kStyleDisabled},
  };
  return t;
}

class DialogHost : public ::testing::Test {
 protected:
  std::vector<Event> events;
  DialogProc recording_proc() {
    DialogProc p;
    p.on_command = [this](Dialog& d, int id, int notify) {
      events.push_back({id, notify});
      if (notify == kBnClicked && (id == 1 || id == 2 || id == 5)) d.end_dialog(id);
    };
    return p;
  }
};

TEST_F(DialogHost, ProgramSetTextReportsChangeEvenForTheSameText) {
  Dialog d(sample_template(true), recording_proc());
  d.start();
  events.clear();
  d.set_item_text(10, "start");
  d.set_item_text(10, "");
  d.set_item_text(11, "Label of a box");   // not an edit: no notification
  EXPECT_EQ(events, (std::vector<Event>{{10, kEnChange}, {10, kEnChange}}));
  EXPECT_EQ(d.item_text(10), "");
  EXPECT_EQ(d.item_text(11), "Label of a box");
}

TEST_F(DialogHost, FirstFocusableControlGetsTheFocusUnlessInitChoseOne) {
  Dialog plain(sample_template(true), recording_proc());
  plain.start();
  EXPECT_EQ(plain.focus(), 10);
  EXPECT_EQ(events, (std::vector<Event>{{10, kEnSetFocus}}));

  DialogProc chooser = recording_proc();
  chooser.on_init = [](Dialog& d) { d.set_focus(2); };
  Dialog chosen(sample_template(true), chooser);
  chosen.start();
  EXPECT_EQ(chosen.focus(), 2);
}

TEST_F(DialogHost, EnterFollowsFocusedButtonThenDefaultButtonThenOk) {
  struct Case {
    bool default_button;
    int focus;
    int expected;   // the command sent, 0 for none
  } cases[] = {
      {true, 10, 1},    // edit focused: the default push button
      {true, 2, 2},     // a push button focused: that one
      {false, 10, 1},   // no default push button: IDOK although no control has id 1
      {false, 5, 5},
  };
  for (const auto& c : cases) {
    events.clear();
    DialogProc p = recording_proc();
    Dialog d(sample_template(c.default_button), p);
    d.start();
    d.set_focus(c.focus);
    events.clear();
    d.user_enter();
    ASSERT_EQ(events.size(), 1u) << "focus " << c.focus;
    EXPECT_EQ(events[0], (Event{c.expected, kBnClicked}));
  }
}

TEST_F(DialogHost, EnterOnADisabledDefaultButtonDoesNothing) {
  Dialog d(sample_template(true), recording_proc());
  d.start();
  d.enable_item(1, false);
  events.clear();
  d.user_enter();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(d.is_open());
  d.user_escape();
  EXPECT_FALSE(d.is_open());
  EXPECT_EQ(d.result(), 2);
}

TEST_F(DialogHost, UserActionsOnDisabledOrReadOnlyControlsAreIgnored) {
  DialogTemplate t = sample_template(true);
  t.controls[1].style |= kStyleReadOnly;
  Dialog d(t, recording_proc());
  d.start();
  events.clear();
  d.user_click(7);              // disabled in the template
  d.user_type(10, "typed");     // read-only
  d.user_click(999);            // absent
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(d.item_text(10), "start");
}

TEST_F(DialogHost, RadioButtonsAreExclusiveWithinTheirGroupOnly) {
  Dialog d(sample_template(true), recording_proc());
  d.start();
  d.user_click(20);
  d.user_click(31);
  d.user_click(21);
  EXPECT_FALSE(d.is_checked(20));
  EXPECT_TRUE(d.is_checked(21));
  EXPECT_FALSE(d.is_checked(30));
  EXPECT_TRUE(d.is_checked(31));
  d.user_click(11);
  d.user_click(11);
  d.user_click(11);
  EXPECT_TRUE(d.is_checked(11));
  EXPECT_EQ(events.back(), (Event{11, kBnClicked}));
}

TEST_F(DialogHost, ItemTextCutsToTheCallersRoom) {
  Dialog d(sample_template(true), recording_proc());
  d.start();
  d.user_type(10, std::string(300, 'x'));
  EXPECT_EQ(d.item_text(10, 255).size(), 255u);
  EXPECT_EQ(d.item_text(10).size(), 300u);
}

TEST_F(DialogHost, HeadlessRunUsesTheQueuedUserAndCountsUnexpectedDialogs) {
  push_dialog_user("SampleBox", [](Dialog& d) {
    EXPECT_EQ(modal_depth(), 1);
    d.user_type(10, "abc");
    d.user_enter();
  });
  std::string seen;
  DialogProc p = recording_proc();
  auto base = p.on_command;
  p.on_command = [&](Dialog& d, int id, int notify) {
    if (id == 1) seen = d.item_text(10);
    base(d, id, notify);
  };
  EXPECT_EQ(run_dialog(sample_template(true), p), 1);
  EXPECT_EQ(seen, "abc");
  EXPECT_EQ(unexpected_dialogs(), 0);
  EXPECT_EQ(modal_depth(), 0);

  // Nobody queued: cancelled through IDCANCEL and counted.
  EXPECT_EQ(run_dialog(sample_template(true), recording_proc()), 2);
  EXPECT_EQ(unexpected_dialogs(), 1);

  // A user queued for another dialog does not answer this one, and stays queued.
  push_dialog_user("OtherBox", [](Dialog& d) { d.user_enter(); });
  EXPECT_EQ(run_dialog(sample_template(true), recording_proc()), 2);
  EXPECT_EQ(unexpected_dialogs(), 2);
  EXPECT_EQ(pending_dialog_users(), 1);
}

TEST_F(DialogHost, ADialogThatIgnoresCancelStillEndsWhenItsUserIsDone) {
  DialogProc stubborn;   // never ends itself
  EXPECT_EQ(run_dialog(sample_template(true), stubborn), 0);
}

// Controls made and destroyed by the procedure while the dialog is open: a made edit takes typed
// text and reports it; a destroyed one (even the focused one, from its own notification) is gone,
// and its id may serve a new control.
TEST_F(DialogHost, ControlsMadeAndDestroyedWhileOpen) {
  DialogProc p;
  p.on_command = [this](Dialog& d, int id, int notify) {
    events.push_back({id, notify});
    if (id == 40 && notify == kEnChange) d.remove_control(40);
  };
  Dialog d(sample_template(true), p);
  d.start();
  d.add_control({40, ControlKind::Edit, "made", 5, 60, 50, 12, 0});
  d.add_control({40, ControlKind::Edit, "twice", 5, 60, 50, 12, 0});   // an id in use: refused
  ASSERT_NE(d.find(40), nullptr);
  EXPECT_EQ(d.find(40)->text, "made");
  EXPECT_EQ(d.dialog_template().controls.back().text, "made");
  d.user_focus(40);
  events.clear();
  d.user_type(40, "typed");
  EXPECT_EQ(events, (std::vector<Event>{{40, kEnChange}}));
  EXPECT_EQ(d.find(40), nullptr);
  EXPECT_EQ(d.focus(), 0);
  EXPECT_EQ(d.controls().size(), d.dialog_template().controls.size());
  d.add_control({40, ControlKind::Static, "again", 5, 60, 50, 12, 0});
  EXPECT_EQ(d.item_text(40), "again");
}

TEST_F(DialogHost, AResizeReachesTheTemplateAndTheHost) {
  Dialog d(sample_template(true), DialogProc{});
  std::vector<int> told;
  d.set_observer([&told](int id) { told.push_back(id); }, {});
  d.start();
  told.clear();
  d.resize(320, 140);
  EXPECT_EQ(d.dialog_template().cx, 320);
  EXPECT_EQ(d.dialog_template().cy, 140);
  EXPECT_EQ(told, std::vector<int>{Dialog::kSizeChanged});
}

}  // namespace
}  // namespace pelmar::platform
