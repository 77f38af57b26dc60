// One run owns the files of its task, and nothing outside the task is written: the start check of
// a series keeps its listing in a folder of its own in the temporary folder, a file system that
// cannot lock still fits, every command that would write refuses while another run holds the
// task, a series naming one file twice is refused, and a series ended by SIGTERM or SIGHUP leaves
// its files whole.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/fit_command.h"
#include "cli/running_series.h"
#include "common/file_wait.h"
#include "platform/hooks.h"
#include "support/count_of.h"
#include "support/examples.h"
#include "support/folder_files.h"
#include "support/run_captured.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::changed_files;
using testing_support::count_of;
using testing_support::example;
using testing_support::folder_files;
using testing_support::read_bytes;
using testing_support::run_captured;
using testing_support::copy_tasks;
using testing_support::RunningSeries;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace fs = std::filesystem;

int fit(std::vector<std::string> args, std::string* errors = nullptr) {
  return run_captured(cli::fit_command, std::move(args), nullptr, errors);
}

// TMPDIR set for the test's scope.
struct TemporaryFolder : testing_support::ScopedVariable {
  explicit TemporaryFolder(const std::string& path) : ScopedVariable("TMPDIR", path) {}
};

// A process id that no process holds any more.
pid_t gone_process() {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  return gone;
}

// Another user's links in the shared temporary folder, at the names a start check of this process
// would take, at a dead run's, and a dead run's folder name leading into a folder of the user's:
// the check follows none of them, the user's files stay byte-equal and the links stay.
TEST(RunOwnership, TheStartCheckFollowsNoLinkInTheTemporaryFolder) {
  TempDir dir, temp, mine;
  const TemporaryFolder tmpdir(temp.path().string());
  write_bytes(mine.file("thesis.tex"), "the user's own file\r\n");
  const std::string pid = std::to_string(::getpid());
  const std::string gone = std::to_string(gone_process());
  for (const std::string& name : {"pelmar-verification.pr1.~" + pid + "-0", "pelmar-verification.m.~" + pid + "-0",
                                  "pelmar-verification.pr1.~" + gone + "-0"})
    fs::create_symlink(mine.file("thesis.tex"), temp.file(name));
  fs::create_symlink(mine.path(), temp.file("pelmar-verification-" + gone + "-AbCdEf"));
  const auto mine_before = folder_files(mine.path());
  const auto temp_before = folder_files(temp.path());
  const struct {
    const char* name;
    std::vector<std::string> tasks;
    int code;
  } cases[] = {
      {"a series that passes", {"fe3-295k", "fe3-80k"}, cli::kFitDone},
      {"a series refused after member 1's model was compiled aside", {"fe3-295k", "magnetite"}, cli::kFitRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fit(copy_tasks(dir, c.tasks)), c.code);
    EXPECT_EQ(changed_files(mine_before, folder_files(mine.path())), std::vector<std::string>{});
    EXPECT_EQ(changed_files(temp_before, folder_files(temp.path())), std::vector<std::string>{});
  }
}

// Exclusive locks on files, as a run of another process holds them.
class Held {
 public:
  explicit Held(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
      const int fd = ::open(p.c_str(), O_RDONLY);
      EXPECT_EQ(::flock(fd, LOCK_EX), 0) << p;
      fds_.push_back(fd);
    }
  }
  ~Held() {
    for (const int fd : fds_) ::close(fd);
  }

 private:
  std::vector<int> fds_;
};

// Whether another open of the file finds its lock taken.
bool lock_taken(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return taken;
}

// The folders in the temporary folder named like a start check's, each with the listing, the model
// and a half-written replacement, and named with the id of a process that no longer exists: the
// next check removes only the one whose marker no run holds (a run stopped inside its check).  A
// user's folder named alike has no marker, or a pipe of that name (which the check must not wait
// on); a live run whose process this one cannot see (another container, another machine sharing
// the folder) holds its marker locked.  While a check runs, its own folder holds its marker locked.
TEST(RunOwnership, TheStartCheckRemovesOnlyTheFolderADeadRunLeft) {
  TempDir dir, temp;
  const TemporaryFolder tmpdir(temp.path().string());
  const std::string gone = std::to_string(gone_process());
  const std::string marker = "pelmar-verification.lock";
  enum Marker {
    kNone,  // none: a user's folder
    kFile,
    kPipe,
  };
  const struct {
    const char* name;
    std::string folder;
    Marker marker;
    bool held, kept;
  } cases[] = {
      {"a user's folder named alike", temp.file("pelmar-verification-" + gone + "-backup"), kNone, false, true},
      {"a user's folder with a pipe named as the marker", temp.file("pelmar-verification-" + gone + "-fifo"), kPipe, false, true},
      {"a live run's, its process not visible", temp.file("pelmar-verification-" + gone + "-LiVe42"), kFile, true, true},
      {"a dead run's", temp.file("pelmar-verification-" + gone + "-x1Y2z3"), kFile, false, false},
  };
  std::vector<std::string> held_markers;
  for (const auto& c : cases) {
    fs::create_directory(c.folder);
    for (const std::string& name : std::vector<std::string>{"pelmar-verification.pr1", "pelmar-verification.m", "pelmar-verification.m.~" + gone + "-7"})
      write_bytes(c.folder + "/" + name, "left by a run\r\n");
    if (c.marker == kFile) write_bytes(c.folder + "/" + marker, "");
    if (c.held) held_markers.push_back(c.folder + "/" + marker);
  }
  auto held = std::make_unique<Held>(held_markers);
  std::vector<std::map<std::string, std::string>> before;
  for (const auto& c : cases) before.push_back(folder_files(c.folder));
  // A pipe is made after the bytes were taken (a read of it would wait for a writer).
  for (const auto& c : cases)
    if (c.marker == kPipe) {
      ASSERT_EQ(::mkfifo((c.folder + "/" + marker).c_str(), 0600), 0);
    }

  EXPECT_EQ(fit({dir.file("nothing.par")}), cli::kFitRefused);  // no series: no check
  for (const auto& c : cases) EXPECT_TRUE(fs::exists(c.folder)) << c.name;

  // The series is refused inside its check: its message is shown while the check's folder lives.
  std::vector<std::string> own_markers;
  platform::hooks().message_box = [&](const platform::MessageBoxRequest&) {
    for (const auto& entry : fs::directory_iterator(temp.path()))
      if (entry.path().filename().string().starts_with("pelmar-verification-" + std::to_string(::getpid()) + "-"))
        own_markers.push_back(lock_taken(entry.path().string() + "/" + marker) ? "locked" : "free");
    return static_cast<int>(platform::kIdOk);
  };
  EXPECT_EQ(fit(copy_tasks(dir, {"fe3-295k", "magnetite"})), cli::kFitRefused);
  platform::reset_hooks();
  EXPECT_EQ(own_markers, std::vector<std::string>{"locked"});
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(fs::exists(cases[i].folder), cases[i].kept);
    if (cases[i].marker == kPipe) {
      EXPECT_TRUE(fs::is_fifo(cases[i].folder + "/" + marker));
      fs::remove(cases[i].folder + "/" + marker);
    }
    if (cases[i].kept && fs::exists(cases[i].folder)) {
      EXPECT_EQ(changed_files(before[i], folder_files(cases[i].folder)), std::vector<std::string>{});
    }
  }
  held.reset();
  for (const auto& c : cases) fs::remove_all(c.folder);
  EXPECT_EQ(folder_files(temp.path()), (std::map<std::string, std::string>{}));
}

// A dead run's folder with another file system mounted inside (in a mount namespace of a child of
// its own): the next check removes what lies on the folder's own file system and leaves every file
// of the other one.
TEST(RunOwnership, TheStartCheckLeavesAFileSystemMountedInADeadRunsFolder) {
  TempDir dir, temp;
  const std::string folder = temp.file("pelmar-verification-" + std::to_string(gone_process()) + "-x1Y2z3");
  fs::create_directories(folder + "/mounted");
  write_bytes(folder + "/pelmar-verification.lock", "");
  write_bytes(folder + "/pelmar-verification.pr1", "left by a run\r\n");
  const std::vector<std::string> pars = copy_tasks(dir, {"fe3-295k", "magnetite"});
  std::fflush(stdout);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", (folder + "/mounted").c_str(), "tmpfs", 0, nullptr) != 0)
      ::_exit(77);
    write_bytes(folder + "/mounted/a user's file", "kept\r\n");
    const TemporaryFolder tmpdir(temp.path().string());
    std::string errors;
    const int code = fit(pars, &errors);
    const bool kept = fs::exists(folder + "/mounted/a user's file") &&
                      read_bytes(folder + "/mounted/a user's file") == "kept\r\n";
    const bool removed = !fs::exists(folder + "/pelmar-verification.pr1");
    ::_exit(code == cli::kFitRefused && kept && removed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A temporary folder that cannot be written is named in the refusal of every series, and nothing
// of the task is written.
TEST(RunOwnership, AnUnusableTemporaryFolderIsNamed) {
  TempDir dir, temp;
  write_bytes(temp.file("a-file"), "not a folder\r\n");
  const std::vector<std::string> pars = copy_tasks(dir, {"fe3-295k", "fe3-80k"});
  const auto before = folder_files(dir.path());
  for (const std::string& folder : {temp.file("missing"), temp.file("a-file")}) {
    SCOPED_TRACE(folder);
    const TemporaryFolder tmpdir(folder);
    std::string errors;
    EXPECT_EQ(fit(pars, &errors), cli::kFitRefused);
    EXPECT_EQ(count_of(errors, "The temporary folder " + folder + " cannot be written ("), 1) << errors;
    EXPECT_EQ(changed_files(before, folder_files(dir.path())), std::vector<std::string>{});
  }
}

// A temporary folder on a full disk (a small file system of its own, filled, in a mount namespace of
// a child): the check of a series cannot write its listing there, and the series is refused at its
// start with the folder and the system's reason named once; no file of the task changes.
TEST(RunOwnership, AFullTemporaryFolderRefusesTheSeriesAtItsStart) {
  TempDir dir, temp;
  const std::vector<std::string> pars = copy_tasks(dir, {"fe3-295k", "fe3-80k"});
  const std::string full = temp.file("full");
  fs::create_directory(full);
  const auto before = folder_files(dir.path());
  std::fflush(stdout);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=8k") != 0)
      ::_exit(77);
    if (std::FILE* filler = std::fopen((full + "/filler").c_str(), "wb")) {
      const std::string block(1024, 'x');
      while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
      }
      std::fclose(filler);
    }
    const TemporaryFolder tmpdir(full);
    std::string errors;
    const int code = fit(pars, &errors);
    const bool named =
        count_of(errors, "The temporary folder " + full + " cannot be written (No space left on device).") == 1 &&
        errors.find("cannot be created") == std::string::npos;
    const bool unchanged = changed_files(before, folder_files(dir.path())).empty();
    int result = 0;
    if (code != cli::kFitRefused)
      result = 1;
    else if (!named)
      result = 2;
    else if (!unchanged)
      result = 3;
    ::_exit(result);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused, 2: not named once, 3: a file of the task changed";
}

// The lock call of a file system without locks (or refusing them): only a lock another holds
// stops the fit; with any other error the fit runs without the lock.
int lock_error = 0;
int failing_lock(int, int) {
  errno = lock_error;
  return -1;
}

TEST(RunOwnership, OnlyALockAnotherHoldsStopsTheFit) {
  const struct {
    const char* name;
    int error;
    int code;
  } cases[] = {
      {"ENOLCK", ENOLCK, cli::kFitDone},
      {"EOPNOTSUPP", EOPNOTSUPP, cli::kFitDone},
      {"EINVAL", EINVAL, cli::kFitDone},
      {"EWOULDBLOCK", EWOULDBLOCK, cli::kFitRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::vector<std::string> pars = copy_tasks(dir, {"snp-doublet"});
    lock_error = c.error;
    set_lock_call(failing_lock);
    std::string errors;
    const int code = fit(pars, &errors);
    set_lock_call(nullptr);
    EXPECT_EQ(code, c.code) << errors;
    EXPECT_EQ(count_of(errors, "is in use by another application"), c.code == cli::kFitDone ? 0 : 1) << errors;
  }
}

int check(int, char** argv) { return cli::run_check_command(argv[0]); }

// One rule while another run holds a task (its parameter and data files), or another program the
// calibration file a transformation reads: every command that would write refuses at once with
// exit code 1, names the held file, and writes nothing.
TEST(RunOwnership, EveryCommandThatWritesRefusesAHeldTask) {
  TempDir dir;
  copy_tasks(dir, {"alpha-fe-channels"});
  for (const char* name : {"a.par", "a.exp"})
    fs::rename(dir.file(std::string("alpha-fe-channels") + fs::path(name).extension().string()), dir.file(name));
  write_bytes(dir.file("a.cal"), read_bytes(example("alpha-fe-channels.cal")));
  write_bytes(dir.file("s.ws5"), read_bytes(example("alpha-fe-sweep.ws5")));
  ASSERT_EQ(run_captured(cli::import_command, {dir.file("s.ws5")}), 0);  // s.exp: a sweep of 512 channels
  write_bytes(dir.file("t.exp"), read_bytes(dir.file("a.exp")));
  const Held held({dir.file("a.par"), dir.file("a.exp"), dir.file("s.exp"), dir.file("a.cal")});
  const auto before = folder_files(dir.path());
  const struct {
    const char* name;
    int (*command)(int, char**);
    std::vector<std::string> args;
    std::string held;
  } cases[] = {
      {"transform", cli::transform_command, {dir.file("a.par"), "--calibration", dir.file("a.cal"), "--yes"}, "a.par"},
      {"transform, its calibration file held", cli::transform_command, {dir.file("t.exp"), "--calibration", dir.file("a.cal"), "--yes"}, "a.cal"},
      {"check", check, {dir.file("a.par")}, "a.par"},
      {"import --yes", cli::import_command, {dir.file("s.ws5"), "--yes"}, "s.exp"},
      {"reverse", cli::reverse_command, {dir.file("a.exp")}, "a.exp"},
      {"fold", cli::fold_command, {dir.file("s.exp")}, "s.exp"},
      {"calibrate --iron", cli::calibrate_command, {dir.file("a.par"), "--iron"}, "a.par"},
      {"calibrate --windows", cli::calibrate_command, {dir.file("s.exp"), "--windows", "10", "100", "300", "400"}, "s.exp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors;
    EXPECT_EQ(run_captured(c.command, c.args, nullptr, &errors), 1);
    EXPECT_EQ(count_of(errors, "pelmar-cli: File " + dir.file(c.held) + " is in use by another application"), 1)
        << errors;
    EXPECT_EQ(count_of(errors, "clicking on OK"), 0) << errors;
    EXPECT_EQ(changed_files(before, folder_files(dir.path())), std::vector<std::string>{});
  }
}

// A running series holds the data files of its members too: an import over one and a reversal
// of one are refused, and the folder stays as the run keeps it.
TEST(RunOwnership, ARunningSeriesHoldsItsDataFiles) {
  TempDir dir;
  const std::vector<std::string> pars = testing_support::endless_series(dir);
  write_bytes(dir.file("a.ws5"), read_bytes(example("alpha-fe-sweep.ws5")));
  const RunningSeries running(pars);
  ASSERT_TRUE(RunningSeries::locked(dir.file("b.exp")));
  const auto before = folder_files(dir.path());
  const struct {
    const char* name;
    int (*command)(int, char**);
    std::vector<std::string> args;
  } cases[] = {
      {"import --yes", cli::import_command, {dir.file("a.ws5"), "--yes"}},
      {"reverse", cli::reverse_command, {dir.file("b.exp")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors;
    EXPECT_EQ(run_captured(c.command, c.args, nullptr, &errors), 1);
    EXPECT_NE(errors.find("is in use by another application"), std::string::npos) << errors;
    EXPECT_EQ(changed_files(before, folder_files(dir.path())), std::vector<std::string>{});
  }
}

// A series ended by SIGTERM or SIGHUP ends as STOP ends it: exit code 0, and no temporary file
// stays beside the members.
TEST(RunOwnership, ASeriesEndedBySigtermOrSighupLeavesItsFilesWhole) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    const std::vector<std::string> pars = testing_support::endless_series(dir);
    RunningSeries running(pars);
    const int status = running.end_with(signal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == cli::kFitDone) << status;
    for (const auto& [name, bytes] : folder_files(dir.path()))
      EXPECT_TRUE(name.find(".~") == std::string::npos && !name.ends_with(".new")) << name;
  }
}

// A series naming one file twice (a link, another spelling of the path), as its parameter or its
// data file, is refused before anything is written.
TEST(RunOwnership, ASeriesNamingOneFileTwiceIsRefused) {
  const struct {
    const char* name;
    void (*make)(const TempDir&);
    std::vector<std::string> members;
  } cases[] = {
      {"b.par a link to a.par",
       [](const TempDir& d) {
         fs::create_symlink(d.file("a.par"), d.file("b.par"));
         write_bytes(d.file("b.exp"), read_bytes(d.file("a.exp")));
       },
       {"a.par", "b.par"}},
      {"a.par under two spellings", [](const TempDir&) {}, {"a.par", "./a.par"}},
      {"b.exp a link to a.exp",
       [](const TempDir& d) {
         write_bytes(d.file("b.par"), read_bytes(d.file("a.par")));
         fs::create_symlink(d.file("a.exp"), d.file("b.exp"));
       },
       {"a.par", "b.par"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_bytes(dir.file("a.par"), read_bytes(example("fe3-295k.par")));
    write_bytes(dir.file("a.exp"), read_bytes(example("fe3-295k.exp")));
    c.make(dir);
    const auto before = folder_files(dir.path());
    std::vector<std::string> args;
    for (const std::string& m : c.members) args.push_back(m.starts_with("./") ? dir.path().string() + "/./" + m.substr(2) : dir.file(m));
    std::string errors;
    EXPECT_EQ(fit(args, &errors), cli::kFitRefused);
    EXPECT_EQ(count_of(errors, "Spectrum 2 of the series"), 1) << errors;
    EXPECT_EQ(changed_files(before, folder_files(dir.path())), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace pelmar
