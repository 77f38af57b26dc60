// The copy of the model description file into the fit protocol, after the header about the
// weights, the accuracy parameters, the sampled interval and the model code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "fit/evaluation_grid.h"
#include "model/model_description_file.h"
#include "model_test_support.h"

namespace pelmar {
namespace {

using testing_support::crlf;
using testing_support::padded;
using testing_support::read_bytes;
using testing_support::split_records;
using testing_support::TempDir;
using testing_support::write_bytes;

constexpr int kProtocol = 51;

class ModelDescriptionCopyTest : public ::testing::Test {
 protected:
  void TearDown() override { testing_support::close_units(); }

  // Writes the description to task.m, opens it on the model-file unit and a replaced protocol on
  // unit 51, and reads the protocol back only after both units are closed. The arguments q and
  // alpha come out as the Q= and A= values of the header.
  std::vector<std::string> copy(const std::string& description, int q = 1, int alpha = 1) {
    write_bytes(dir.file("task.m"), description);
    unit(kModelFileUnit).open(dir.file("task.m"), FileStatus::Old, FileAction::Read);
    unit(kProtocol).open(dir.file("task.pr"), FileStatus::Replace, FileAction::Write);
    write_model_description(kProtocol, kModelFileUnit, 1, q, alpha);
    unit(kModelFileUnit).close();
    unit(kProtocol).close();
    return split_records(read_bytes(dir.file("task.pr")));
  }

  TempDir dir;
};

TEST_F(ModelDescriptionCopyTest, HeaderThenTheDescriptionUpToItsEndRecord) {
  // Weight option 2 selects the Poisson transform name, padded to 48 characters.
  model_description.weight_option = 2;
  model_description.model_code = "010000";
  fit_control.point_count = 256;
  evaluation_grid.grid_first_x = -10.5f;
  evaluation_grid.grid_step = 0.08f;
  // Records are copied without trailing blanks, so the record of three blanks comes out empty like
  // the empty one. Copying stops at the END OF MODEL DESCRIPTION record, which is not copied
  // itself, nor is anything after it.
  const std::vector<std::string> protocol =
      copy(crlf({" MODEL: D WITHOUT TRANSMISSION      ", " RELATIVE BACKGROUND NO.  1", "", "   ",
                 "END OF MODEL DESCRIPTION   ", "not copied"}),
           2, 3);
  // -10.5 + 256 x 0.08 = 9.98; the step below 0.1 is written in exponent form.
  EXPECT_EQ(protocol,
            (std::vector<std::string>{
                "", "", " WEIGHTS: " + padded("POISSON TRANSFORM  W/Z -> W", 48), "",
                " ACCURACY PARAMETERS OF MODEL FUNCTION EVALUATION ELIMINATING:",
                " -DISCRETIZATION ERROR IN T-DOMAIN AND/OR TRUNCATION ERROR IN F-DOMAIN: A=  3",
                " -TRUNCATION ERROR IN T-DOMAIN AND/OR DISCRETIZATION ERROR IN F-DOMAIN: Q=  2", "",
                " SAMPLED INTERVAL:  -10.50000     -   9.980000    ", "    SAMPLING STEP:  0.8000000E-01", "", "",
                " MODEL FUNCTION DEFINED BY: 010000              ", "", " MODEL: D WITHOUT TRANSMISSION",
                " RELATIVE BACKGROUND NO.  1", "", ""}));
}

TEST_F(ModelDescriptionCopyTest, DescriptionWithoutEndRecordIsCopiedToTheEndOfTheFile) {
  model_description.weight_option = 9;   // no such transform: a blank name
  const std::vector<std::string> protocol = copy(crlf({" MODEL: C WITHOUT TRANSMISSION", " ABSOLUTE BACKGROUND NO.  8"}));
  // At least 16 records are asserted before protocol[2] and the last two records are indexed.
  ASSERT_GE(protocol.size(), 16u);
  EXPECT_EQ(protocol[2], " WEIGHTS: " + std::string(48, ' '));
  EXPECT_EQ(std::vector<std::string>(protocol.end() - 2, protocol.end()),
            (std::vector<std::string>{" MODEL: C WITHOUT TRANSMISSION", " ABSOLUTE BACKGROUND NO.  8"}));
  // A record longer than 120 characters is cut there.
  const std::vector<std::string> long_record = copy(crlf({std::string(130, 'X')}));
  EXPECT_EQ(long_record.back(), std::string(120, 'X'));
}

TEST(ModelClassTexts, TwentyEightCharactersEach) {
  // Class texts are padded to 28 characters and class 0 gives 28 blanks, while transform names are
  // padded to 48.
  EXPECT_EQ(model_class_text(1), "S*TR(C+D) WITH TRANSMISSION ");
  EXPECT_EQ(model_class_text(4), "C WITHOUT TRANSMISSION      ");
  EXPECT_EQ(model_class_text(0), std::string(28, ' '));
  EXPECT_EQ(weight_transform_name(5), padded("ABSOLUTE ERROR TRANSFORM  1/W**2 -> W", 48));
}

}  // namespace
}  // namespace pelmar
