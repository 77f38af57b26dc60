/*
 * Writes the report of one spectrum as an RTF file: the report text through kReportUnit, then the
 * spectrum picture as a hexadecimal metafile whose one drawing is the packed bitmap.
 * rtf_picture_records builds that picture as text records from the PackedPicture that
 * prepare_picture_file fills. save_rtf_report writes everything under a replacement path and puts
 * it in place of the chosen path only when every write and the close succeeded.
 */
#include "graphs/rtf_report_file.h"

#include <cstdio>

#include "common/fit_control.h"
#include "common/record_file.h"
#include "fit/fit_statistics.h"
#include "graphs/picture_files.h"
#include "results/rtf_report.h"
#include "spectra/file_dialogs.h"

namespace pelmar {

namespace {

constexpr int kReportUnit = 5;
constexpr std::size_t kBytesPerRecord = 39;

// Appends one byte as two upper-case hexadecimal digits, high nibble first.
void hex(std::string& out, std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[b >> 4];
  out += kDigits[b & 0xF];
}

// Low byte first: hex16(0x1234) gives "3412". hex32 then puts the low half before the high half,
// so every multi-byte field comes out little-endian.
std::string hex16(std::uint32_t v) {
  std::string s;
  hex(s, static_cast<std::uint8_t>(v & 0xFF));
  hex(s, static_cast<std::uint8_t>((v >> 8) & 0xFF));
  return s;
}

std::string hex32(std::uint32_t v) { return hex16(v & 0xFFFF) + hex16(v >> 16); }

std::string hex_bytes(const std::uint8_t* bytes, std::size_t count) {
  std::string s;
  s.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) hex(s, bytes[i]);
  return s;
}

}  // namespace

std::vector<std::string> rtf_picture_records(const PackedPicture& p) {
  const auto w = static_cast<std::uint32_t>(p.width);
  const auto h = static_cast<std::uint32_t>(p.height);
  // Sizes in 16-bit words: the stretch record (head 13, bitmap header 20, palette 32, pixels)
  // and the whole metafile (header 9, five records before the stretch record, two after it).
  const auto pixel_words = static_cast<std::uint32_t>(p.pixels.size() / 2);
  const std::uint32_t r = 13 + 20 + 32 + pixel_words;
  const std::uint32_t s = r + 9 + 4 + 5 + 5 + 3 + 4 + 4 + 3;
  std::vector<std::string> records;
  // Reserves one record per 39 pixel bytes plus room for the fixed records.
  records.reserve(p.pixels.size() / kBytesPerRecord + 10);
  records.emplace_back(
      "{\\pict\\wmetafile8\\picscalex80\\picscaley80\\picw27090\\pich18810\\picwgoal15358\\pichgoal10664");
  records.push_back("010009000003" + hex32(s) + "0000" + hex32(r) + "0000" + "0400000003010800");
  // The extents here are one larger than the bitmap's height and width.
  records.push_back("050000000B0200000000" + std::string("050000000C02") + hex16(h + 1) + hex16(w + 1) +
                    "030000001E00" + "0400000007010400");
  records.push_back(hex32(r) + "410B" + "2000CC00" + hex16(h) + hex16(w) + "00000000" + hex16(h) + hex16(w) +
                    "00000000");
  // The bitmap header is built byte by byte in little-endian order. Its image size is the pixel
  // byte count and its colour count is kPictureColours, matching the palette that follows.
  std::vector<std::uint8_t> header;
  put_le32(header, 40);
  put_le32(header, w);
  put_le32(header, h);
  put_le16(header, 1);
  put_le16(header, 4);
  put_le32(header, 0);
  put_le32(header, static_cast<std::uint32_t>(p.pixels.size()));
  put_le32(header, 0);
  put_le32(header, 0);
  put_le32(header, kPictureColours);
  put_le32(header, 0);
  records.push_back(hex_bytes(header.data(), header.size()));
  const auto palette = palette_bytes(p);
  records.push_back(hex_bytes(palette.data(), palette.size()));
  // Pixels go out 39 bytes (78 digits) per record, and the last record holds the rest: 100 bytes
  // give records of 39, 39 and 22.
  for (std::size_t i = 0; i < p.pixels.size(); i += kBytesPerRecord)
    records.push_back(hex_bytes(p.pixels.data() + i, std::min(kBytesPerRecord, p.pixels.size() - i)));
  records.emplace_back("040000002701ffff030000000000}");
  records.emplace_back("\\par }");
  return records;
}

int save_rtf_report(int k, const std::function<void()>& help) {
  std::string path;
  PackedPicture packed;
  if (!prepare_picture_file(k, [&] { return save_rtf_report_dialog(help, k); }, path, packed)) return 0;
  // Writing to a replacement path leaves any existing file at path unchanged until
  // finish_replacement succeeds.
  const std::string temp = replacement_path(path);
  RecordFile& file = unit(kReportUnit);
  if (file.open(temp, FileStatus::Replace, FileAction::Write) != kIoOk) {
    show_cannot_create(path);
    return 0;
  }
  // The report text goes through the same unit first, so the picture records follow it in the
  // file.
  write_rtf_report(kReportUnit, fit_control.param_count, k, covariance_matrix(k));
  bool written = true;
  // The write is evaluated before written, so every record is still attempted after a failure.
  // written only remembers that one failed.
  for (const std::string& record : rtf_picture_records(packed)) written = file.write_record(record) == kIoOk && written;
  written = file.close() == kIoOk && written;
  // On any failure the partial temporary file is removed and the path is reported as not created.
  if (!written || !finish_replacement(temp, path)) {
    std::remove(temp.c_str());
    show_cannot_create(path);
    return 0;
  }
  return 1;
}

}  // namespace pelmar
