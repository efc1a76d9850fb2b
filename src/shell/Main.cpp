// The ferrow program: the keyword file cataloguer, full screen in the
// terminal (or on a scripted headless screen with --headless), or one
// catalogue job from the shell (ferrow COMMAND ...). The command line
// decides which, before anything is opened.
#include "cli/Entry.h"

int main(int argc, char** argv) {
  return cli::Main(argc, argv);
}
