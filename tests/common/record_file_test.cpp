// Record files: opening modes, CR-LF records byte for byte, reading LF and unterminated records,
// positioning (rewind, backspace, append, write after read), the unit table, and the
// direct-access scratch file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "common/record_file.h"
#include "support/file_size_limit.h"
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

// Text for reading: UTF-8 stays, any other byte above 7F is a Latin-1 character.
TEST(RecordFile, ReadableTextIsUtf8AndKeepsWhatIsUtf8Already) {
  const struct {
    std::string bytes, utf8;
  } cases[] = {
      {"plain ASCII;\t", "plain ASCII;\t"},
      {" \xB1 0.01234", " \xC2\xB1 0.01234"},                     // the plus-minus of the tables
      {"\xCE\xB1-Fe \xC2\xB1", "\xCE\xB1-Fe \xC2\xB1"},              // alpha and plus-minus in UTF-8
      {"\xE2\x80\x93 \xF0\x9F\x98\x80", "\xE2\x80\x93 \xF0\x9F\x98\x80"},   // three and four bytes
      {"caf\xE9 \xB1", "caf\xC3\xA9 \xC2\xB1"},                    // Latin-1 bytes
      {"end \xCE", "end \xC3\x8E"},                               // a sequence cut off
      {"\xC0\x80 \xED\xA0\x80", "\xC3\x80\xC2\x80 \xC3\xAD\xC2\xA0\xC2\x80"},   // overlong, surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(readable_text(c.bytes), c.utf8) << c.bytes;

  // A file written as readable text converts every record until it is closed; the next opening
  // keeps the bytes again.
  TempDir dir;
  const std::string path = dir.file("out.pr");
  RecordFile f;
  ASSERT_EQ(f.open(path, FileStatus::Replace, FileAction::Write), kIoOk);
  f.write_readable_text();
  EXPECT_EQ(f.write_record(" \xB1 1"), kIoOk);
  EXPECT_EQ(f.write_record("\xCE\xB1"), kIoOk);
  EXPECT_EQ(f.close(), kIoOk);
  EXPECT_EQ(read_bytes(path), " \xC2\xB1 1\r\n\xCE\xB1\r\n");
  ASSERT_EQ(f.open(path, FileStatus::Unknown, FileAction::Write, true), kIoOk);
  EXPECT_EQ(f.write_record("\xB1"), kIoOk);
  EXPECT_EQ(f.close(), kIoOk);
  EXPECT_EQ(read_bytes(path), " \xC2\xB1 1\r\n\xCE\xB1\r\n\xB1\r\n");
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

// The names in the folder, sorted.
std::vector<std::string> folder_names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RecordFileReplace, TheOldFileStaysUntilTheCloseRenamesTheNewOneOverIt) {
  TempDir dir;
  const std::string path = dir.file("task.par");
  write_bytes(path, "old\r\n");
  ::chmod(path.c_str(), 0640);
  RecordFile f;
  ASSERT_EQ(f.open(path, FileStatus::Replace, FileAction::Write), kIoOk);
  f.sync_on_close();
  EXPECT_EQ(f.write_record("new"), kIoOk);
  EXPECT_EQ(read_bytes(path), "old\r\n");   // written beside it, not into it
  EXPECT_EQ(folder_names(dir).size(), 2u);
  EXPECT_EQ(f.close(), kIoOk);
  EXPECT_EQ(read_bytes(path), "new\r\n");
  EXPECT_EQ(folder_names(dir), std::vector<std::string>{"task.par"});
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);   // the permissions of the old file

  // Discarded: the old file as it was.
  ASSERT_EQ(f.open(path, FileStatus::Replace, FileAction::Write), kIoOk);
  f.write_record("never");
  f.discard();
  EXPECT_EQ(read_bytes(path), "new\r\n");
  EXPECT_EQ(folder_names(dir), std::vector<std::string>{"task.par"});

  // Through a link: the link stays and its target gets the contents.
  const std::string link = dir.file("link.par");
  std::filesystem::create_symlink(path, link);
  ASSERT_EQ(f.open(link, FileStatus::Replace, FileAction::Write), kIoOk);
  f.write_record("linked");
  EXPECT_EQ(f.close(), kIoOk);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_bytes(path), "linked\r\n");
}

TEST(RecordFileReplace, AFailedWriteKeepsTheOldFileAndNamesIt) {
  TempDir dir;
  const std::string path = dir.file("task.exp");
  const std::string old(3000, 'o');
  write_bytes(path, old);
  take_failed_writes();
  RecordFile f;
  {
    testing_support::FileSizeLimit full_disk(4096);
    ASSERT_EQ(f.open(path, FileStatus::Replace, FileAction::Write), kIoOk);
    for (int i = 0; i < 100; ++i) f.write_record(std::string(100, 'n'));
    EXPECT_EQ(f.close(), kIoError);
  }
  EXPECT_EQ(read_bytes(path), old);
  EXPECT_EQ(folder_names(dir), std::vector<std::string>{"task.exp"});   // no temporary file left
  EXPECT_EQ(take_failed_writes(), std::vector<std::string>{path});
  EXPECT_TRUE(take_failed_writes().empty());

  // An append that fails is named too (what was there before stays).
  {
    testing_support::FileSizeLimit full_disk(4096);
    ASSERT_EQ(f.open(path, FileStatus::Unknown, FileAction::Write, true), kIoOk);
    for (int i = 0; i < 100; ++i) f.write_record(std::string(100, 'a'));
    EXPECT_EQ(f.close(), kIoError);
  }
  EXPECT_EQ(read_bytes(path).substr(0, old.size()), old);
  EXPECT_EQ(take_failed_writes(), std::vector<std::string>{path});
}

TEST(RecordFileReplace, AKillWhileWritingLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("task.par");
  write_bytes(path, "old\r\n");
  // The temporary file of a process that no longer runs goes with the next rewrite; any other
  // file stays.
  write_bytes(dir.file("task.par.~999999999-0"), "left by a kill");
  write_bytes(dir.file("task.par.~notes"), "the user's");
  RecordFile rewrite;
  ASSERT_EQ(rewrite.open(path, FileStatus::Replace, FileAction::Write), kIoOk);
  rewrite.write_record("old");
  ASSERT_EQ(rewrite.close(), kIoOk);
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"task.par", "task.par.~notes"}));

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RecordFile f;
    if (f.open(path, FileStatus::Replace, FileAction::Write) != kIoOk) ::_exit(1);
    for (int i = 0; i < 1000; ++i) f.write_record("new record");
    ::kill(::getpid(), SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(read_bytes(path), "old\r\n");
}

// The folder is read once, at its first replacement: what a kill left beside any file of the
// folder still goes when that file is rewritten later, and only then.
TEST(RecordFileReplace, LeftoversOfAKillGoWhenTheirOwnFileIsRewritten) {
  TempDir dir;
  write_bytes(dir.file("task.gr.~999999998-3"), "left by a kill");
  write_bytes(dir.file("task.csv.~999999997-0"), "left by a kill");
  const auto rewrite = [&](const std::string& name) {
    RecordFile f;
    ASSERT_EQ(f.open(dir.file(name), FileStatus::Replace, FileAction::Write), kIoOk);
    f.write_record("new");
    ASSERT_EQ(f.close(), kIoOk);
  };
  rewrite("task.par");
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"task.csv.~999999997-0", "task.gr.~999999998-3", "task.par"}));
  rewrite("task.gr");
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"task.csv.~999999997-0", "task.gr", "task.par"}));
  rewrite("task.csv");
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"task.csv", "task.gr", "task.par"}));
}

// Only close() puts a replacement in place: one still open when its object goes (a local file
// left by an early return, a numbered unit when the program ends) is discarded.
TEST(RecordFileReplace, AReplacementNeverClosedIsDiscardedWithTheOldFileKept) {
  TempDir dir;
  const std::string path = dir.file("task.gr");
  write_bytes(path, "last results\r\n");
  {
    RecordFile f;
    ASSERT_EQ(f.open(path, FileStatus::Replace, FileAction::Write), kIoOk);
    f.write_record("half");
  }
  EXPECT_EQ(read_bytes(path), "last results\r\n");
  EXPECT_EQ(folder_names(dir), std::vector<std::string>{"task.gr"});

  // A numbered unit open when the process ends; a plain file written there is finished as before.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unit(7).open(path, FileStatus::Replace, FileAction::Write) != kIoOk) ::_exit(1);
    unit(7).write_record("half");
    if (unit(8).open(dir.file("log.txt"), FileStatus::Unknown, FileAction::Write) != kIoOk) ::_exit(1);
    unit(8).write_record("appended");
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_bytes(path), "last results\r\n");
  EXPECT_EQ(read_bytes(dir.file("log.txt")), "appended\r\n");
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"log.txt", "task.gr"}));
}

TEST(RecordFileReplace, FilesThatCannotBeReplacedOrReadAreRefused) {
  TempDir dir;
  RecordFile f;
  // A folder in the place of the file, and a missing folder.
  std::filesystem::create_directory(dir.file("sub"));
  EXPECT_EQ(f.open(dir.file("sub"), FileStatus::Replace, FileAction::Write), kIoError);
  EXPECT_EQ(f.open(dir.file("none/x.par"), FileStatus::Replace, FileAction::Write), kIoError);
  // A pipe would block the open or never end a read: it is no regular file.
  const std::string fifo = dir.file("pipe.par");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(f.open(fifo, FileStatus::Old, FileAction::Read), kIoError);
  EXPECT_EQ(f.open(fifo, FileStatus::Replace, FileAction::Write), kIoError);
  EXPECT_FALSE(is_regular_file(fifo));
  EXPECT_FALSE(is_regular_file("/dev/zero"));
  EXPECT_EQ(f.open("/dev/zero", FileStatus::Old, FileAction::Read), kIoError);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(RecordFileReplace, CopiesReplaceTheirTargetWhole) {
  TempDir dir;
  const std::string from = dir.file("task.par"), to = dir.file("task.bak");
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i % 251);   // more than one block
  write_bytes(from, bytes);
  write_bytes(to, "old");
  EXPECT_EQ(copy_file_replacing(from, to), kIoOk);
  EXPECT_EQ(read_bytes(to), bytes);
  EXPECT_EQ(copy_file_replacing(dir.file("missing.par"), to), kIoNotFound);
  EXPECT_EQ(read_bytes(to), bytes);
  write_bytes(to, "old");
  take_failed_writes();
  {
    testing_support::FileSizeLimit full_disk(4096);
    EXPECT_EQ(copy_file_replacing(from, to), kIoError);
  }
  EXPECT_EQ(read_bytes(to), "old");
  EXPECT_EQ(take_failed_writes(), std::vector<std::string>{to});
  EXPECT_EQ(write_file_replacing(to, "whole"), kIoOk);
  EXPECT_EQ(read_bytes(to), "whole");
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"task.bak", "task.par"}));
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
