// Termination signals: the first one is only noted (the program ends the
// orderly way), a second one while that runs ends the process at once with
// 128 + the signal after the emergency restore; an ignored signal stays
// ignored, and releasing puts the earlier handlers back. Each case runs in a
// child process of its own, since the handlers are process-wide.
#include "display/TerminationSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

int restoreFd = -1;
void Restore() {
  [[maybe_unused]] ssize_t n = write(restoreFd, "r", 1);
}

// Runs body in a child; its exit status (or 1000 + the signal that killed it).
template <typename Body>
int InChild(Body body) {
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST(TerminationSignals, FirstIsNotedSecondEndsAtOnce) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int status = InChild([&] {
      close(fds[0]);
      restoreFd = fds[1];
      display::CatchTerminationSignals();
      display::SetEmergencyRestore(Restore);
      raise(sig);
      if (display::CaughtTerminationSignal() != sig) _exit(2);
      if (display::TerminationStatus() != 128 + sig) _exit(3);
      raise(sig);
      _exit(4);  // the second signal did not end the process
    });
    close(fds[1]);
    char seen = 0;
    EXPECT_EQ(read(fds[0], &seen, 1), 1) << "emergency restore ran";
    close(fds[0]);
    EXPECT_EQ(status, 128 + sig);
  }
}

TEST(TerminationSignals, IgnoredStaysIgnoredAndReleaseRestores) {
  const int status = InChild([] {
    signal(SIGHUP, SIG_IGN);
    display::CatchTerminationSignals();
    raise(SIGHUP);
    if (display::CaughtTerminationSignal() != 0) _exit(2);
    display::ReleaseTerminationSignals();
    struct sigaction now;
    sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler != SIG_DFL) _exit(3);
    raise(SIGTERM);
    _exit(4);
  });
  EXPECT_EQ(status, 1000 + SIGTERM);
}

}  // namespace
