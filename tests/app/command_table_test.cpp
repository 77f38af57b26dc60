// The command table while a fit of the window iterates, as the check installed from above says:
// a refused command reaches neither its guard nor its handler, an ignored one says nothing, and
// one left to run goes through its guard as at any other time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/message_loop.h"
#include "app/app_fixture.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {
namespace {

using CommandTable = AppStart;

TEST_F(CommandTable, WhileAFitIteratesARefusedCommandReachesNeitherItsGuardNorItsHandler) {
  struct Case {
    const char* what;
    bool iterating;
    int id;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"refused", true, kCommandFiles, {"A fit is running: Files is not started."}},
      {"refused, its reason given", true, kCommandNextSpectrum, {"A fit is running: Next spectrum is not started."}},
      {"left to run, once refused", true, kCommandSaveResults, {"guard", "handler"}},
      {"ignored", true, kCommandZero, {}},
      {"left to run", true, kCommandAbout, {"guard", "handler"}},
      {"no fit", false, kCommandFiles, {"guard", "handler"}},
  };
  std::vector<std::string> seen;
  platform::hooks().message_box = [&seen](const platform::MessageBoxRequest& r) {
    seen.push_back(r.text.substr(0, r.text.find('\n')));
    return platform::kIdOk;
  };
  for (const Case& c : cases) {
    seen.clear();
    set_fit_iterating_check([&c] { return c.iterating; });
    set_command_guard(c.id, [&seen] {
      seen.push_back("guard");
      return false;
    });
    set_command_handler(c.id, [&seen] { seen.push_back("handler"); });
    EXPECT_TRUE(run_command(c.id)) << c.what;
    EXPECT_EQ(seen, c.expected) << c.what;
  }
  set_fit_iterating_check(fit_run_iterating);
}

}  // namespace
}  // namespace pelmar
