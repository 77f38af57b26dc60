// Tasks and series that `fit`, `check` and `calibrate` refuse: each refusal exits 1, names the file
// and the reason on standard error, and leaves every file of the folder as it was (the protocols,
// results and backups of the fits before included); members 2.. of a series are verified as
// `check` verifies a task.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/fit_command.h"
#include "support/examples.h"
#include "support/folder_files.h"
#include "support/point_records.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::copy_example;
using testing_support::example;
using testing_support::folder_files;
using testing_support::point_record;
using testing_support::rewritten_points;
using testing_support::read_bytes;
using testing_support::run_captured;
using testing_support::TempDir;
using testing_support::write_bytes;

struct Outcome {
  int code = 0;
  std::string out, err;
};

Outcome run(int (*command)(int, char**), std::vector<std::string> args) {
  Outcome o;
  o.code = run_captured(command, std::move(args), &o.out, &o.err);
  return o;
}

int check(int argc, char** argv) { return argc == 1 ? cli::run_check_command(argv[0]) : 2; }

// The two Fe3+ tasks, each fitted alone: their protocols, results and backups are on disk.
class Series : public ::testing::Test {
 public:
  TempDir dir;
  std::string first, second;

  void SetUp() override {
    for (const char* task : {"fe3-295k", "fe3-80k"}) {
      copy_example(dir, task, task);
      ASSERT_EQ(run(cli::fit_command, {dir.file(std::string(task) + ".par")}).code, cli::kFitDone) << task;
    }
    first = dir.file("fe3-295k.par");
    second = dir.file("fe3-80k.par");
    ASSERT_TRUE(std::filesystem::exists(dir.file("fe3-80k.pr")));
  }

  void edit(const std::string& name, const std::function<std::string(std::string)>& change) const {
    write_bytes(dir.file(name), change(read_bytes(dir.file(name))));
  }
};

// Replaces the first occurrence of `from` in a text (it must be there).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The first `records` records of a text with CR-LF record ends.
std::string cut(const std::string& text, int records) {
  std::size_t end = 0;
  for (int r = 0; r < records; ++r) end = text.find("\r\n", end) + 2;
  return text.substr(0, end);
}

// Moves every velocity of a data file by dx.
// Every point of the data file at one velocity: a sweep with no velocity step.
std::string without_step(const std::string& text) {
  return rewritten_points(text, [](int i, double, const std::string& rest) { return point_record(i, 1.0, rest); });
}

struct Refusal {
  const char* what;
  std::function<void(const Series&)> spoil;
  std::vector<std::string> args;   // "1" and "2" stand for the members' parameter files
  std::vector<std::string> said;   // what standard error holds (the file and the reason)
  const char* not_said = nullptr;
  std::vector<std::string> written = {};   // files the command writes as its answer (a listing)
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }
void PrintTo(const std::pair<Refusal, int (*)(int, char**)>& r, std::ostream* os) { *os << r.first.what; }

std::vector<std::string> arguments(const Series& s, const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const std::string& a : args)
    out.push_back(a == "1"                                     ? s.first
                  : a == "2"                                   ? s.second
                  : a.ends_with(".par") || a.ends_with(".exp") ? s.dir.file(a)
                                                               : a);
  return out;
}

void expect_refused(Series& s, const Refusal& c, int (*command)(int, char**)) {
  SCOPED_TRACE(c.what);
  c.spoil(s);
  auto before = folder_files(s.dir.path());
  const Outcome o = run(command, arguments(s, c.args));
  EXPECT_EQ(o.code, 1) << o.out;
  for (const std::string& text : c.said) EXPECT_NE(o.err.find(text), std::string::npos) << text << "\n" << o.err;
  if (c.not_said != nullptr) {
    EXPECT_EQ(o.err.find(c.not_said), std::string::npos) << o.err;
  }
  auto after = folder_files(s.dir.path());
  for (const std::string& name : c.written) {
    EXPECT_TRUE(after.contains(name)) << name;
    before.erase(name);
    after.erase(name);
  }
  EXPECT_EQ(after, before);
}

class RefusedSeries : public Series, public ::testing::WithParamInterface<Refusal> {};

// A series refused at its start: no protocol, parameter file, results table or backup changes.
TEST_P(RefusedSeries, NamesTheFileAndTheReasonAndChangesNoFile) { expect_refused(*this, GetParam(), cli::fit_command); }

const Refusal kRefusedSeries[] = {
    {"member 2 with every velocity the same",
     [](const Series& s) { s.edit("fe3-80k.exp", [](std::string t) { return without_step(t); }); },
     {"1", "2"},
     {"fe3-80k.exp", "Measurement series contains spectrum that is not calibrated."}},
    {"member 2 with another model",
     [](const Series& s) { write_bytes(s.dir.file("fe3-80k.par"), read_bytes(example("alpha-fe.par"))); },
     {"1", "2"},
     {"fe3-80k.par", "Models in the series are not identical."}},
    {"member 2's data file cut after 300 records",
     [](const Series& s) { s.edit("fe3-80k.exp", [](std::string t) { return cut(t, 300); }); },
     {"1", "2"},
     {"fe3-80k.exp", "The file holds 298 of its 512 points."}},
    {"member 1's data file missing",
     [](const Series& s) { std::filesystem::remove(s.dir.file("fe3-295k.exp")); },
     {"1", "2"},
     {"fe3-295k.exp", "FILE CANNOT BE OPENED"}},
    {"member 1's parameter file cut after its first parameters (a model with an error)",
     [](const Series& s) { s.edit("fe3-295k.par", [](std::string t) { return cut(t, 4); }); },
     {"1", "2"},
     {"Spectrum 1 of the series (", "fe3-295k.par with", "ERROR  37"},
     "Spectrum 2"},
    {"a count of member 1 that is not a number",
     [](const Series& s) {
       s.edit("fe3-295k.exp", [](std::string t) { return replaced(t, "\r\n 8 -3.984000 ", "\r\n 8 -3.984000 nan "); });
     },
     {"1", "2"},
     {"fe3-295k.exp", "UNEXPECTED INDEX OF AN EXPERIMENTAL POINT"},
     "not calibrated"},
    {"member 1's header claiming 1,024 of its 512 points",
     [](const Series& s) { s.edit("fe3-295k.exp", [](std::string t) { return replaced(t, " 512 Fe3+", "1024 Fe3+"); }); },
     {"1", "2"},
     {"Spectrum 1 of the series (", "fe3-295k.exp", "UNEXPECTED INDEX OF AN EXPERIMENTAL POINT"},
     "Spectrum 2"},
    {"member 1's free-form header claiming 1,024 of its 512 points",
     [](const Series& s) { s.edit("fe3-295k.exp", [](std::string t) { return replaced(t, " 512 Fe3+", " 1024 Fe3+"); }); },
     {"1", "2"},
     {"Spectrum 1 of the series (", "fe3-295k.exp):\nThe file holds 512 of its 1024 points."},
     "Spectrum 2"},
};

INSTANTIATE_TEST_SUITE_P(Start, RefusedSeries, ::testing::ValuesIn(kRefusedSeries),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Member 2 spoiled as `check` refuses a task: the series is refused the same way, before any file
// changes, and `check` of member 2 alone refuses it too.
class UnverifiedMember : public Series, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UnverifiedMember, IsRefusedAsCheckRefusesIt) {
  expect_refused(*this, GetParam(), cli::fit_command);
  const Outcome alone = run(check, {second});
  EXPECT_EQ(alone.code, 1) << alone.out;
  for (const std::string& text : GetParam().said) EXPECT_NE(alone.err.find(text), std::string::npos) << alone.err;
}

const Refusal kUnverifiedMembers[] = {
    {"LF-CR record ends",
     [](const Series& s) {
       s.edit("fe3-80k.exp", [](std::string t) {
         std::string out;
         for (char c : t) {
           if (c == '\r') continue;
           out += c;
           if (c == '\n') out += '\r';
         }
         return out;
       });
     },
     {"1", "2"},
     {"fe3-80k.par", "fe3-80k.exp", "UNEXPECTED INDEX OF AN EXPERIMENTAL POINT"}},
    {"a negative error estimate",
     [](const Series& s) {
       write_bytes(s.dir.file("fe3-80k.par"), replaced(read_bytes(example("fe3-80k.par")), "=0.3000000     + 1.000000",
                                                       "=0.3000000     - 1.000000"));
     },
     {"1", "2"},
     {"fe3-80k.par", "ERROR  12"}},
};

INSTANTIATE_TEST_SUITE_P(Series, UnverifiedMember, ::testing::ValuesIn(kUnverifiedMembers),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Every CR-LF record end of a text made a CR alone.
std::string cr_only(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\n') out += c;
  return out;
}

int list(int argc, char** argv) { return cli::list_command(argc, argv); }

// Refusals of a single task: the message names the file the user gave and the reason; only the
// listing of a compilation with errors is written, where the message says.  check and list
// refuse what the start of a fit refuses, with its words.
class RefusedTask : public Series, public ::testing::WithParamInterface<std::pair<Refusal, int (*)(int, char**)>> {};

TEST_P(RefusedTask, NamesTheFileAndTheReason) { expect_refused(*this, GetParam().first, GetParam().second); }

const std::pair<Refusal, int (*)(int, char**)> kRefusedTasks[] = {
    {{"check of a parameter file that is not there", [](const Series&) {}, {"nothere.par"}, {"nothere.par", "does not exist"}, "nothere.exp"},
     check},
    {{"calibrate of a parameter file that is not there", [](const Series&) {}, {"nothere.par", "--iron"}, {"nothere.par", "it does not exist"}, "nothere.exp"},
     cli::calibrate_command},
    {{"fit of a task whose model has an error",
      [](const Series& s) { s.edit("fe3-80k.par", [](std::string t) { return replaced(t, "B1R1", "B1R9"); }); },
      {"2"},
      {"fe3-80k.par", "ERROR  33"},
      nullptr,
      {"fe3-80k.pr", "fe3-80k.m"}},
     cli::fit_command},
    {{"check of a task whose data file is cut short",
      [](const Series& s) { s.edit("fe3-80k.exp", [](std::string t) { return cut(t, 300); }); },
      {"2"},
      {"fe3-80k.exp", "The file holds 298 of its 512 points."},
      nullptr,
      {"fe3-80k.pr1", "fe3-80k.m"}},
     check},
    {{"check of a task whose data file ends its records with CR alone",
      [](const Series& s) { s.edit("fe3-80k.exp", cr_only); },
      {"2"},
      {"fe3-80k.exp", "The file holds 0 of its 512 points."},
      nullptr,
      {"fe3-80k.pr1", "fe3-80k.m"}},
     check},
    {{"check of a parameter file whose first line counts -1 runs",
      [](const Series& s) { s.edit("fe3-80k.par", [](std::string t) { return "000100              -1-1" + t.substr(t.find("\r\n")); }); },
      {"2"},
      {"Error in the first line of the parameter file!"}},
     check},
    {{"check of a task whose velocities descend",
      [](const Series& s) {
        s.edit("fe3-80k.exp", [](std::string t) {
          return rewritten_points(t, [](int i, double x, const std::string& rest) { return point_record(i, -x, rest); });
        });
      },
      {"2"},
      {"ERROR   3 : THE DIMENSION OF THE INDEPENDENT VARIABLE IS NOT EQUAL TO 1\n(the velocities of the data file "
       "descend: its first point lies above 0; Reverse turns the spectrum round)"},
      nullptr,
      {"fe3-80k.pr1", "fe3-80k.m"}},
     check},
    {{"list of a data file cut short",
      [](const Series& s) { s.edit("fe3-80k.exp", [](std::string t) { return cut(t, 300); }); },
      {"fe3-80k.exp"},
      {"fe3-80k.exp", "The file holds 298 of its 512 points."}},
     list},
    {{"list of a data file that ends its records with CR alone",
      [](const Series& s) { s.edit("fe3-80k.exp", cr_only); },
      {"fe3-80k.exp"},
      {"fe3-80k.exp", "The file holds 0 of its 512 points."}},
     list},
};

INSTANTIATE_TEST_SUITE_P(Task, RefusedTask, ::testing::ValuesIn(kRefusedTasks),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace pelmar
