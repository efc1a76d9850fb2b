// What `cmake --install` puts where, and that the manual page and the bash
// completion work as installed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "CliHarness.h"
#include "support/Process.h"
#include "support/TempFolder.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

using testsupport::Shell;

// The install goes to a temporary prefix, so nothing lands in the system's own folders. cmake
// --install only copies what is already built, so the build folder must be complete before this
// test runs.
TEST(InstallTest, InstallsTheProgramTheManualPageAndTheCompletion) {
  const testsupport::TempFolder prefix("ferrow-install");
  const std::string command = "cmake --install '" + std::string(FERROW_BUILD_DIR) + "' --prefix '" +
                              prefix.path() + "' >/dev/null 2>&1";
  ASSERT_EQ(system(command.c_str()), 0) << command;
  // The paths are relative to the prefix, and a failed check names the missing file while the loop
  // goes on to the rest.
  for (const char* file : {"bin/ferrow", "bin/ferrowdb", "bin/ferrow_help.txt",
                           "share/man/man1/ferrow.1", "share/bash-completion/completions/ferrow"}) {
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  }
  const Outcome version =
      RunProcess((prefix / "bin/ferrow").string(), {"--version"}, prefix.Path());
  EXPECT_EQ(version.out, "ferrow 1.0.0\n");

  // groff is optional: on a machine without it the page is not checked and the test still passes.
  if (system("command -v groff >/dev/null 2>&1") == 0) {
    // -z drops the formatted page and -ww turns on every warning, so with standard error joined
    // in, an empty result means groff had nothing to report.
    const std::string warnings = Shell("groff -man -Tutf8 -ww -z '" +
                                       (prefix / "share/man/man1/ferrow.1").string() + "' 2>&1");
    EXPECT_EQ(warnings, "") << "the manual page formats cleanly";
  }
}

TEST(InstallTest, TheCompletionOffersCommandsAndTheirOptions) {
  struct Case {
    const char* words;
    const char* offered;
  };
  const Case kCases[] = {
      {"ferrow f", "find"},
      {"ferrow -C /tmp li", "list"},
      {"ferrow list a", "all auto"},
      {"ferrow find --j", "--json"},
      {"ferrow find --a", "--and"},
      {"ferrow rebuild K", "KEYWORD"},
      {"ferrow settings --min", "--min-length"},
      {"ferrow delete-all -", "--yes -C --help"},
      {"ferrow --v", "--version"},
      {"ferrow help p", "purge"},
  };
  // The script is sourced from the source folder, so this test needs no install first.
  const std::string file = std::string(FERROW_SOURCE) + "/src/cli/ferrow.bash-completion";
  for (const Case& c : kCases) {
    // Bash fills COMP_WORDS and COMP_CWORD itself when Tab is pressed; here the script sets them,
    // with the last word as the one being completed. "ferrow -C /tmp li" makes four words and
    // index 3. The replies are joined by spaces, so their order counts too.
    const std::string script = "source '" + file + "'; COMP_WORDS=(" + c.words +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _ferrow; "
                               "echo -n \"${COMPREPLY[*]}\"";
    EXPECT_EQ(RunProcess("/bin/bash", {"-c", script}, fs::current_path()).out, c.offered)
        << c.words;
  }
}

}  // namespace
}  // namespace cli_test
