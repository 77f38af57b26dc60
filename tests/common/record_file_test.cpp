// Record files: opening modes, CR-LF records byte for byte, reading LF and unterminated records,
// positioning (rewind, backspace, append, write after read), the unit table, and the
// direct-access scratch file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "support/temp_dir.h"

namespace {

using namespace pelmar;
using pelmar::testing_support::read_bytes;
using pelmar::testing_support::TempDir;
using pelmar::testing_support::write_bytes;

std::vector<std::string> read_all(RecordFile& f) {
  std::vector<std::string> records;
  std::string r;
  while (f.read_record(r) == kIoOk) records.push_back(r);
  return records;
}

TEST(RecordFile, WritesRecordsWithCrLfAndKeepsEveryByte) {
  TempDir dir;
  const std::string path = dir.file("out.txt");
  RecordFile f;
  ASSERT_EQ(f.open(path, FileStatus::Replace, FileAction::Write), kIoOk);
  EXPECT_EQ(f.write_record("abc"), kIoOk);
  EXPECT_EQ(f.write_record(""), kIoOk);
  EXPECT_EQ(f.write_record(std::string("x\xB1y\0z", 5)), kIoOk);
  EXPECT_EQ(f.close(), kIoOk);
  EXPECT_EQ(read_bytes(path), std::string("abc\r\n\r\nx\xB1y\0z\r\n", 14));

  ASSERT_EQ(f.open(path, FileStatus::Old, FileAction::Read), kIoOk);
  EXPECT_EQ(read_all(f), (std::vector<std::string>{"abc", "", std::string("x\xB1y\0z", 5)}));
}

TEST(RecordFile, ReadsLfCrLfAndAnUnterminatedLastRecord) {
  TempDir dir;
  const std::string path = dir.file("in.txt");
  write_bytes(path, "one\r\ntwo\n\nfour\r\r\nlast");
  RecordFile f;
  ASSERT_EQ(f.open(path, FileStatus::Old, FileAction::Read), kIoOk);
  EXPECT_EQ(read_all(f), (std::vector<std::string>{"one", "two", "", "four\r", "last"}));
  std::string r = "junk";
  EXPECT_EQ(f.read_record(r), kIoEnd);   // and again at the end
  EXPECT_EQ(r, "");
}

TEST(RecordFile, OpeningByStatusAndAction) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  RecordFile f;
  EXPECT_EQ(f.open(path, FileStatus::Old, FileAction::Read), kIoNotFound);
  EXPECT_FALSE(f.is_open());
  ASSERT_EQ(f.open(path, FileStatus::New, FileAction::Write), kIoOk);   // created
  EXPECT_EQ(f.write_record("1"), kIoOk);
  std::string r;
  EXPECT_EQ(f.read_record(r), kIoError);   // opened for writing only
  f.close();
  EXPECT_EQ(f.open(path, FileStatus::New, FileAction::Write), kIoExists);
  ASSERT_EQ(f.open(path, FileStatus::Unknown, FileAction::Read), kIoOk);   // kept
  EXPECT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(r, "1");
  EXPECT_EQ(f.write_record("x"), kIoError);   // opened for reading only
  ASSERT_EQ(f.open(path, FileStatus::Replace, FileAction::ReadWrite), kIoOk);   // truncated
  EXPECT_EQ(f.read_record(r), kIoEnd);
  f.close();
  EXPECT_EQ(read_bytes(path), "");
  ASSERT_EQ(f.open(dir.file("new.txt"), FileStatus::Unknown, FileAction::Read), kIoOk);
  EXPECT_TRUE(std::filesystem::exists(dir.file("new.txt")));
  EXPECT_EQ(f.open(dir.path().string(), FileStatus::Unknown, FileAction::Read), kIoError);
  EXPECT_EQ(f.open(dir.file("no/such/dir.txt"), FileStatus::Unknown, FileAction::Write),
            kIoError);
  RecordFile closed;
  EXPECT_EQ(closed.read_record(r), kIoNotOpen);
  EXPECT_EQ(closed.write_record("x"), kIoNotOpen);
  EXPECT_EQ(closed.rewind(), kIoNotOpen);
  EXPECT_EQ(closed.backspace(), kIoNotOpen);
  EXPECT_EQ(closed.close(), kIoOk);
}

TEST(RecordFile, AWrittenRecordBecomesTheLastOne) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  write_bytes(path, "1\r\n2\r\n3\r\n");
  RecordFile f;
  ASSERT_EQ(f.open(path, FileStatus::Old, FileAction::ReadWrite), kIoOk);
  std::string r;
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(f.write_record("X"), kIoOk);
  EXPECT_EQ(f.read_record(r), kIoEnd);
  f.close();
  EXPECT_EQ(read_bytes(path), "1\r\nX\r\n");

  // Opening an existing file for writing replaces its records.
  ASSERT_EQ(f.open(path, FileStatus::Unknown, FileAction::Write), kIoOk);
  EXPECT_EQ(f.write_record("new"), kIoOk);
  f.close();
  EXPECT_EQ(read_bytes(path), "new\r\n");
}

TEST(RecordFile, AppendAddsAfterTheLastRecordAndEndsAnUnterminatedOne) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  write_bytes(path, "a\r\nb");
  RecordFile f;
  ASSERT_EQ(f.open(path, FileStatus::Old, FileAction::Write, true), kIoOk);
  EXPECT_EQ(f.write_record("c"), kIoOk);
  f.close();
  EXPECT_EQ(read_bytes(path), "a\r\nb\r\nc\r\n");
  ASSERT_EQ(f.open(path, FileStatus::Unknown, FileAction::Write, true), kIoOk);
  EXPECT_EQ(f.write_record("d"), kIoOk);
  f.close();
  EXPECT_EQ(read_bytes(path), "a\r\nb\r\nc\r\nd\r\n");
}

TEST(RecordFile, RewindAndBackspace) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  const std::string long_record(10000, 'L');   // longer than the backward search block
  write_bytes(path, "first\r\n" + long_record + "\nthird");
  RecordFile f;
  ASSERT_EQ(f.open(path, FileStatus::Old, FileAction::Read), kIoOk);
  std::string r;
  EXPECT_EQ(f.backspace(), kIoOk);   // at the start: stays
  ASSERT_EQ(f.read_record(r), kIoOk);
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(f.backspace(), kIoOk);
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(r, long_record);
  EXPECT_EQ(f.backspace(), kIoOk);
  EXPECT_EQ(f.backspace(), kIoOk);
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(r, "first");
  ASSERT_EQ(f.read_record(r), kIoOk);
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(r, "third");
  EXPECT_EQ(f.read_record(r), kIoEnd);
  EXPECT_EQ(f.backspace(), kIoOk);   // back before the end of the file only
  EXPECT_EQ(f.read_record(r), kIoEnd);
  EXPECT_EQ(f.backspace(), kIoOk);
  EXPECT_EQ(f.backspace(), kIoOk);   // then to the unterminated last record
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(r, "third");
  EXPECT_EQ(f.rewind(), kIoOk);
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(r, "first");

  // Backspace after writing goes to the start of the record just written.
  ASSERT_EQ(f.open(path, FileStatus::Replace, FileAction::ReadWrite), kIoOk);
  f.write_record("a");
  f.write_record("b");
  EXPECT_EQ(f.backspace(), kIoOk);
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(r, "b");
}

TEST(RecordFile, OverlongRecordsAreCutAndTheRestSkipped) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  write_bytes(path, std::string(kMaxRecordLength + 10, 'x') + "\r\nnext\r\n");
  RecordFile f;
  ASSERT_EQ(f.open(path, FileStatus::Old, FileAction::Read), kIoOk);
  std::string r;
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(r.size(), kMaxRecordLength);
  ASSERT_EQ(f.read_record(r), kIoOk);
  EXPECT_EQ(r, "next");
}

TEST(RecordFile, CloseWithDeleteAndTheUnitTable) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  RecordFile& u = unit(7);
  EXPECT_EQ(&u, &unit(7));
  EXPECT_NE(&unit(1), &unit(kMaxUnits));
  ASSERT_EQ(u.open(path, FileStatus::New, FileAction::Write), kIoOk);
  EXPECT_EQ(u.path(), path);
  EXPECT_EQ(u.close(true), kIoOk);
  EXPECT_FALSE(u.is_open());
  EXPECT_FALSE(std::filesystem::exists(path));
  for (int outside : {0, -1, kMaxUnits + 1}) {
    EXPECT_EQ(unit(outside).open(path, FileStatus::Unknown, FileAction::Write), kIoError);
    EXPECT_FALSE(unit(outside).is_open());
  }
}

TEST(DirectAccessFile, RecordsByNumber) {
  TempDir dir;
  const std::string path = dir.file("qxwork.$$$");
  DirectAccessFile f;
  std::array<double, 4> block{};
  EXPECT_EQ(f.write(1, block.data()), kIoNotOpen);
  EXPECT_EQ(f.open(path, 0), kIoError);
  EXPECT_EQ(f.open(path, kMaxDirectRecordBytes + 1), kIoError);
  ASSERT_EQ(f.open(path, sizeof block), kIoOk);
  const std::array<double, 4> one{1, 2, 3, 4}, three{-1, 0.5, 1e300, -0.0};
  EXPECT_EQ(f.write(3, three.data()), kIoOk);
  EXPECT_EQ(f.write(1, one.data()), kIoOk);
  EXPECT_EQ(f.read(1, block.data()), kIoOk);
  EXPECT_EQ(block, one);
  EXPECT_EQ(f.read(3, block.data()), kIoOk);
  EXPECT_EQ(std::memcmp(block.data(), three.data(), sizeof block), 0);
  EXPECT_EQ(f.read(2, block.data()), kIoEnd);   // never written
  EXPECT_EQ(f.read(4, block.data()), kIoEnd);
  EXPECT_EQ(f.write(1, three.data()), kIoOk);   // rewritten
  EXPECT_EQ(f.read(1, block.data()), kIoOk);
  EXPECT_EQ(std::memcmp(block.data(), three.data(), sizeof block), 0);
  for (std::int64_t bad : {std::int64_t{0}, std::int64_t{-3}, kMaxDirectRecords + 1}) {
    EXPECT_EQ(f.write(bad, one.data()), kIoError);
    EXPECT_EQ(f.read(bad, block.data()), kIoError);
  }
  EXPECT_EQ(std::filesystem::file_size(path), 3 * sizeof block);
  EXPECT_EQ(f.close(), kIoOk);   // a scratch file: deleted
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(f.open(path, sizeof block), kIoOk);
  EXPECT_EQ(f.read(1, block.data()), kIoEnd);   // a new opening starts empty
  EXPECT_EQ(f.close(false), kIoOk);
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
