// The ferrow program: the keyword file cataloguer, full screen in the
// terminal (or on a scripted headless screen with --headless).
#include "shell/Program.h"

int main(int argc, char** argv) {
  return shell::RunProgram(shell::ParseArguments(argc, argv));
}
