/*
 * Tests the small text and file helpers. They cover reading a number from a dialog field (commas,
 * blanks and trailing markup), number-to-text formatting, and waiting for a file another
 * descriptor holds under an exclusive flock. They also cover the texts shown for common-dialog
 * error codes. Message boxes are checked through ScriptedBoxes, or through a message_box hook set
 * directly when the test must act while a box is open.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "spectra/file_utils.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace {

using namespace pelmar;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;

// used is the length of the text passed in. Leading blanks and tabs, a comma as decimal point and
// markup after the number are all accepted. Empty text gives -1, and text that is not a number
// gives a positive status.
TEST(ParseRealField, DialogTexts) {
  const struct {
    const char* text;
    int used;
    int status;   // 0 ok, -1 empty, >0 conversion status
    float value;
  } cases[] = {
      {"  12,5", 6, 0, 12.5f},
      {"3.5</b>", 7, 0, 3.5f},
      {"\t-0.25<i></i>", 13, 0, -0.25f},
      {"1e3", 3, 0, 1000.0f},
      {"", 0, -1, 0.0f},
      {"abc", 3, 1, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string field = c.text;
    int used = c.used;
    float value = 99.0f;
    const int status = parse_real_field(field, used, value);
    // For a failed conversion, only the sign of the status is checked, not the value left behind.
    if (c.status > 0) {
      EXPECT_GT(status, 0);
    } else {
      EXPECT_EQ(status, c.status);
      EXPECT_FLOAT_EQ(value, c.value);
    }
  }
}

// The field is changed in place: the first comma becomes a point, and the second comma then makes
// the conversion fail.
TEST(ParseRealField, OnlyTheFirstCommaBecomesAPointAndTheRestFails) {
  std::string field = "1,2,3";
  int used = 5;
  float value = 0.0f;
  EXPECT_GT(parse_real_field(field, used, value), 0);
  EXPECT_EQ(field, "1.2,3");
}

// 123.4 with seven decimals does not fit and comes out as nine stars. 12 decimals act as 2, since
// only d modulo 10 counts.
TEST(NumberText, WithoutLeadingBlanks) {
  EXPECT_EQ(int_to_text(-42), "-42");
  EXPECT_EQ(int_to_text(0), "0");
  EXPECT_EQ(int_to_text(2048), "2048");
  EXPECT_EQ(real_to_text(1.25, 7), "1.2500000");
  EXPECT_EQ(real_to_text(123.4, 7), "*********");
  EXPECT_EQ(real_to_text(-0.5, 3), "-0.500");
  EXPECT_EQ(real_to_text(2.5, 12), "2.50");   // only d modulo 10 counts
}

TEST(WaitFileNotInUse, AbsentFileGivesZeroWithoutMessage) {
  ScriptedBoxes boxes;   // no box expected
  EXPECT_EQ(wait_file_not_in_use("/nonexistent/pelmar/file.par"), 0);
}

TEST(WaitFileNotInUse, FreeFileGivesPositive) {
  TempDir dir;
  testing_support::write_bytes(dir.file("a.par"), "x");
  EXPECT_GT(wait_file_not_in_use(dir.file("a.par")), 0);
}

// The test takes an exclusive flock on its own descriptor. The wait then sees the file in use,
// shows an OK/Cancel error box, and returns -1 on Cancel.
TEST(WaitFileNotInUse, LockedFileAsksUntilCancelled) {
  TempDir dir;
  const std::string path = dir.file("held.par");
  testing_support::write_bytes(path, "x");
  const int holder = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "File " + path + " is in use by another application!\n\nClose the "
                          "application and continue after clicking on OK.", platform::kIdCancel);
    EXPECT_EQ(wait_file_not_in_use(path), -1);
  }
  {
    // OK retries: the holder lets go while the box is shown, so the second try succeeds.
    int shown = 0;
    // The hook is set directly instead of through ScriptedBoxes so that it can release the lock
    // while the box is open. reset_hooks restores the default afterwards.
    platform::hooks().message_box = [&](const platform::MessageBoxRequest& r) {
      ++shown;
      EXPECT_EQ(r.buttons, platform::kOkCancel);
      EXPECT_EQ(r.icon, platform::kIconError);
      ::flock(holder, LOCK_UN);
      return static_cast<int>(platform::kIdOk);
    };
    EXPECT_GT(wait_file_not_in_use(path), 0);
    EXPECT_EQ(shown, 1);
    platform::reset_hooks();
  }
  ::close(holder);
}

// Code 0 shows no box and returns 0. A known code shows its own text and an unknown one shows
// "Unknown error."; both return the OK id. common_dialog_error_text gives the text without showing
// a box.
TEST(CommonDialogError, CodeZeroShowsNothingOthersTheirText) {
  {
    ScriptedBoxes boxes;
    EXPECT_EQ(show_common_dialog_error(0), 0);
  }
  ScriptedBoxes boxes;
  boxes.expect("", "Invalide filename passed to FileOpen or FileSave");
  boxes.expect("", "Unknown error.");
  EXPECT_EQ(show_common_dialog_error(0x3002), platform::kIdOk);
  EXPECT_EQ(show_common_dialog_error(0x4242), platform::kIdOk);
  EXPECT_EQ(common_dialog_error_text(2),
            "Failure initializing CD.  Possibly\n\r do to insufficient memory.");
}

}  // namespace
