// The picture files: the 16-colour reduction and packing, the run-length encoding of the BMP
// file byte for byte against streams built here from the format's rules, the RTF picture
// records, and the two commands with a drawing surface of the test's own: the file replaced only
// once the picture exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "fit/fit_statistics.h"
#include "graphs/bmp_spectrum_file.h"
#include "graphs/picture_colours.h"
#include "graphs/rtf_report_file.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "spectra/file_dialogs.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

constexpr int W = kPictureWidth;
constexpr int H = kPictureHeight;
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::vector<std::uint32_t> white_picture() { return std::vector<std::uint32_t>(std::size_t{W} * H, kWhite); }

void le32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void le16(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 2; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(PictureFiles, AllWhiteBmpIsFiveRunsARowAndWhitePalette) {
  PackedPicture packed;
  ASSERT_TRUE(pack_picture(white_picture(), W, H, packed));
  EXPECT_EQ(packed.colour_count, 1);
  EXPECT_EQ(packed.row_bytes, 512);

  std::string row;
  for (int i = 0; i < 4; ++i) row += std::string("\xFE\x00", 2);   // 254 pixels of index 0
  row += std::string("\x08\x00", 2);
  row += std::string("\x00\x00", 2);                                // end of line
  std::string image;
  for (int r = 0; r < H; ++r) image += row;
  image += std::string("\x00\x01", 2);                              // end of picture
  ASSERT_EQ(image.size(), 9218u);

  std::string expected = "BM";
  le32(expected, 118 + 9218);
  le32(expected, 0);
  le32(expected, 118);
  le32(expected, 40);
  le32(expected, 1024);
  le32(expected, 768);
  le16(expected, 1);
  le16(expected, 4);
  le32(expected, 2);
  le32(expected, 9218);
  le32(expected, 0);
  le32(expected, 0);
  le32(expected, 16);
  le32(expected, 0);
  for (int i = 0; i < 16; ++i) expected += std::string("\xFF\xFF\xFF\x00", 4);
  expected += image;
  EXPECT_EQ(as_text(bmp_file_bytes(packed)), expected);
}

TEST(PictureFiles, ColoursAreTakenBottomRowFirstAndTheSeventeenthGetsIndexZero) {
  std::vector<std::uint32_t> pixels = white_picture();
  // The bottom row (last in the top-first copy): white, then 16 more colours.
  const std::size_t bottom = std::size_t{W} * (H - 1);
  for (std::uint32_t i = 1; i <= 16; ++i) pixels[bottom + i] = 0x010000 * i + 0x20;
  pixels[0] = 0x0000FF;   // top-left: blue, met after the 16th colour
  PackedPicture p;
  ASSERT_TRUE(pack_picture(pixels, W, H, p));
  EXPECT_EQ(p.colour_count, 16);
  EXPECT_EQ(p.colours[0], kWhite);
  EXPECT_EQ(p.colours[1], 0x010020u);
  EXPECT_EQ(p.colours[15], 0x0F0020u);
  // Bottom row first: pixels 0 and 1 are white (0) and colour 1; 14 and 15 the colours of index
  // 14 and 15; 16, the 17th colour, has no entry (0).
  EXPECT_EQ(p.pixels[0], 0x01);
  EXPECT_EQ(p.pixels[7], 0xEF);
  EXPECT_EQ(p.pixels[8], 0x00);
  // The top row comes last; its first pixel, blue, has no entry either.
  EXPECT_EQ(p.pixels[std::size_t{512} * (H - 1)], 0x00);
  const auto palette = palette_bytes(p);
  EXPECT_EQ(palette[4], 0x20);   // blue, green, red of 0x010020
  EXPECT_EQ(palette[5], 0x00);
  EXPECT_EQ(palette[6], 0x01);
}

TEST(PictureFiles, ChangingBytesBecomeEvenAbsoluteRunsAndShortChangesRuns) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> expected;
  };
  std::vector<std::uint8_t> changing(512);
  for (std::size_t i = 0; i < changing.size(); ++i) changing[i] = static_cast<std::uint8_t>(i % 2 == 0 ? 0x12 : 0x34);
  std::vector<std::uint8_t> changing_stream;
  for (int run = 0; run < 4; ++run) {
    changing_stream.push_back(0);
    changing_stream.push_back(252);
    changing_stream.insert(changing_stream.end(), changing.begin() + 126 * run, changing.begin() + 126 * (run + 1));
  }
  changing_stream.push_back(0);
  changing_stream.push_back(16);
  changing_stream.insert(changing_stream.end(), changing.begin() + 504, changing.end());
  changing_stream.insert(changing_stream.end(), {0, 0});
  ASSERT_EQ(changing_stream.size(), 524u);

  // A, B, A, A then 508 of C: three changing bytes are runs of one byte each; five changing
  // bytes make an absolute run of four and leave the fifth to start a run.
  std::vector<std::uint8_t> short_changes(512, 0xCC);
  short_changes[0] = 0xAA;
  short_changes[1] = 0xBB;
  short_changes[2] = 0xAA;
  short_changes[3] = 0xAA;
  std::vector<std::uint8_t> short_stream = {2, 0xAA, 2, 0xBB, 4, 0xAA, 254, 0xCC, 254, 0xCC, 254, 0xCC, 254, 0xCC, 0, 0};
  std::vector<std::uint8_t> five(512, 0x55);
  for (int i = 0; i < 5; ++i) five[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x10 + i);
  // 0x14 is followed by 0x55: 0x10..0x14, 0x55 change (6 bytes): an even absolute run of 6.
  std::vector<std::uint8_t> five_stream = {0, 12, 0x10, 0x11, 0x12, 0x13, 0x14, 0x55,
                                           254, 0x55, 254, 0x55, 254, 0x55, 250, 0x55, 0, 0};
  const Case cases[] = {{"changing", changing, changing_stream},
                        {"short changes", short_changes, short_stream},
                        {"five", five, five_stream}};
  for (const Case& c : cases) {
    PackedPicture p;
    p.width = 1024;
    p.height = 1;
    p.row_bytes = 512;
    p.pixels = c.row;
    std::vector<std::uint8_t> expected = c.expected;
    expected.insert(expected.end(), {0, 1});
    EXPECT_EQ(encode_rle4(p), expected) << c.name;
  }
}

TEST(PictureFiles, RtfPictureRecordsOfTheFullPicture) {
  std::vector<std::uint32_t> pixels = white_picture();
  pixels[std::size_t{W} * (H - 1) + 1] = 0x0000FF;   // pure blue in the bottom row
  PackedPicture p;
  ASSERT_TRUE(pack_picture(pixels, W, H, p));
  const std::vector<std::string> records = rtf_picture_records(p);
  ASSERT_EQ(records.size(), 6u + 10082u + 1u + 2u);
  EXPECT_EQ(records[0],
            "{\\pict\\wmetafile8\\picscalex80\\picscaley80\\picw27090\\pich18810\\picwgoal15358\\pichgoal10664");
  EXPECT_EQ(records[1], "0100090000036600030000004100030000000400000003010800");
  EXPECT_EQ(records[2], "050000000B0200000000050000000C0201030104030000001E000400000007010400");
  EXPECT_EQ(records[3], "41000300410B2000CC0000030004000000000003000400000000");
  EXPECT_EQ(records[4], "28000000000400000003000001000400000000000000060000000000000000001000000000000000");
  std::string palette = "FFFFFF00FF000000";
  for (int i = 2; i < 16; ++i) palette += "FFFFFF00";
  EXPECT_EQ(records[5], palette);
  EXPECT_EQ(records[6], "01" + std::string(76, '0'));
  for (std::size_t i = 7; i < 6 + 10082; ++i) ASSERT_EQ(records[i], std::string(78, '0')) << i;
  EXPECT_EQ(records[6 + 10082], std::string(36, '0'));
  EXPECT_EQ(records[6 + 10082 + 1], "040000002701ffff030000000000}");
  EXPECT_EQ(records.back(), "\\par }");
  // The metafile's byte count agrees with its size field: S words.
  std::size_t hex_digits = 0;
  for (std::size_t i = 1; i + 1 < records.size(); ++i) hex_digits += records[i].size();
  hex_digits -= 1;   // the "}" that closes the picture group
  EXPECT_EQ(hex_digits, std::size_t{2} * 2 * 196710);
}

// The commands with a file dialog that answers with a path and a surface that draws a white
// picture with a blue square, or none.
class PictureCommands : public testing::Test {
 protected:
  TempDir dir;
  bool can_draw = true;
  int dialogs = 0;
  platform::FileDialogRequest last_request;

  void SetUp() override {
    platform::reset_hooks();
    series_files.task_names(1) = "alfe";
    fit_control.param_count = 0;
    state_flags.velocity_calibrated = true;
    platform::hooks().file_dialog = [this](const platform::FileDialogRequest& r) {
      ++dialogs;
      last_request = r;
      platform::FileDialogResult result;
      result.chosen = true;
      result.paths = {dir.file(r.initial_file)};
      return result;
    };
    platform::hooks().render_picture = [this](int w, int h, const std::function<void(platform::Canvas&)>&,
                                              std::vector<std::uint32_t>& pixels) {
      if (!can_draw) return false;
      pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kWhite);
      for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) pixels[static_cast<std::size_t>(y * w + x)] = 0x0000FF;
      return true;
    };
  }
  void TearDown() override { platform::reset_hooks(); }
};

TEST_F(PictureCommands, BmpIsWrittenAsTheEncodedPicture) {
  EXPECT_EQ(save_spectrum_bmp(1, nullptr), 1);
  EXPECT_EQ(last_request.title, "Save spectrum in BMP file");
  EXPECT_EQ(last_request.initial_file, "alfe.bmp");
  EXPECT_TRUE(last_request.overwrite_prompt);
  std::vector<std::uint32_t> pixels;
  platform::hooks().render_picture(W, H, nullptr, pixels);
  PackedPicture p;
  ASSERT_TRUE(pack_picture(pixels, W, H, p));
  EXPECT_EQ(read_bytes(dir.file("alfe.bmp")), as_text(bmp_file_bytes(p)));
}

TEST_F(PictureCommands, NoPictureLeavesTheOldFileAndSaysSo) {
  can_draw = false;
  write_bytes(dir.file("alfe.bmp"), "old picture");
  write_bytes(dir.file("alfe.rtf"), "old report");
  ScriptedBoxes boxes;
  boxes.expect("Error", "picture of the spectrum cannot be drawn");
  boxes.expect("Error", "picture of the spectrum cannot be drawn");
  EXPECT_EQ(save_spectrum_bmp(1, nullptr), 0);
  EXPECT_EQ(save_rtf_report(1, nullptr), 0);
  EXPECT_EQ(read_bytes(dir.file("alfe.bmp")), "old picture");
  EXPECT_EQ(read_bytes(dir.file("alfe.rtf")), "old report");
}

TEST_F(PictureCommands, CancelledDialogWritesNothing) {
  platform::hooks().file_dialog = [](const platform::FileDialogRequest&) { return platform::FileDialogResult{}; };
  EXPECT_EQ(save_spectrum_bmp(1, nullptr), 0);
  EXPECT_EQ(save_rtf_report(1, nullptr), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PictureCommands, UnwritableFolderSaysTheFileCannotBeCreated) {
  platform::hooks().file_dialog = [this](const platform::FileDialogRequest&) {
    platform::FileDialogResult result;
    result.chosen = true;
    result.paths = {dir.file("missing/alfe.bmp")};
    return result;
  };
  ScriptedBoxes boxes;
  boxes.expect("Error", "File " + dir.file("missing/alfe.bmp") + " cannot be created! Its folder does not exist.");
  EXPECT_EQ(save_spectrum_bmp(1, nullptr), 0);
}

TEST_F(PictureCommands, RtfIsTheReportThenThePictureGroup) {
  EXPECT_EQ(save_rtf_report(1, nullptr), 1);
  EXPECT_EQ(last_request.title, "Save report in RTF file");
  EXPECT_EQ(last_request.initial_file, "alfe.rtf");
  const std::string text = read_bytes(dir.file("alfe.rtf"));
  std::vector<std::uint32_t> pixels;
  platform::hooks().render_picture(W, H, nullptr, pixels);
  PackedPicture p;
  ASSERT_TRUE(pack_picture(pixels, W, H, p));
  std::string tail;
  for (const std::string& r : rtf_picture_records(p)) tail += r + "\r\n";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  const std::string body = text.substr(0, text.size() - tail.size());
  EXPECT_EQ(body.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(body.substr(body.size() - 12), "\\par\\page}\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("alfe.rtf.new~")));
}

}  // namespace
}  // namespace pelmar
