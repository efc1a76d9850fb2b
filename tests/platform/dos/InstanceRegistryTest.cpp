#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "TempFolder.h"
#include "dos/InstanceRegistry.h"

namespace dos {
namespace {

using testing::TempFolder;

constexpr char kClass[] = "OSGRAVEFERROW";

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Reads one byte; 0 when the writer ended without sending one.
char ReadByte(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : 0;
}

class InstanceRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_RUNTIME_DIR", tmp_.path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

  // Starts a process that registers and reports 'R' on its pipe. With serve,
  // it then polls until one request came ('F') and ends normally; without,
  // it ends at once the way a crash does, leaving its files behind.
  pid_t StartInstance(bool serve, int* fromChild) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      auto reg = InstanceRegistration::Register(kClass);
      if (!reg) _exit(1);
      bool asked = false;
      reg->SetComeForwardHandler([&] { asked = true; });
      if (write(fds[1], "R", 1) != 1) _exit(2);
      if (!serve) _exit(0);
      for (int i = 0; i < 2000 && !asked; ++i) {  // ten seconds at most
        reg->Poll();
        usleep(5000);
      }
      if (asked && write(fds[1], "F", 1) != 1) _exit(3);
      reg.reset();
      _exit(asked ? 0 : 4);
    }
    close(fds[1]);
    *fromChild = fds[0];
    return pid;
  }

  int WaitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder tmp_;
};

TEST_F(InstanceRegistryTest, SecondInstanceFindsTheFirstAndAsksItForward) {
  EXPECT_FALSE(FindRunningInstance(kClass));
  int pipeFd;
  pid_t first = StartInstance(true, &pipeFd);
  ASSERT_EQ(ReadByte(pipeFd), 'R');

  EXPECT_TRUE(FindRunningInstance(kClass));
  EXPECT_FALSE(FindRunningInstance("OTHERCLASS"));
  EXPECT_EQ(InstanceRegistration::Register(kClass), nullptr);  // the lock is taken
  EXPECT_TRUE(AskInstanceToComeForward(kClass));
  EXPECT_EQ(ReadByte(pipeFd), 'F');
  close(pipeFd);
  EXPECT_EQ(WaitExit(first), 0);

  EXPECT_FALSE(FindRunningInstance(kClass));
  EXPECT_FALSE(Exists(tmp_.Host("ferrow-OSGRAVEFERROW.sock")));  // a clean end removes it
}

TEST_F(InstanceRegistryTest, StaleFilesOfACrashedInstanceDoNotBlock) {
  int pipeFd;
  pid_t crashed = StartInstance(false, &pipeFd);
  ASSERT_EQ(ReadByte(pipeFd), 'R');
  close(pipeFd);
  ASSERT_EQ(WaitExit(crashed), 0);
  ASSERT_TRUE(Exists(tmp_.Host("ferrow-OSGRAVEFERROW.lock")));
  ASSERT_TRUE(Exists(tmp_.Host("ferrow-OSGRAVEFERROW.sock")));

  EXPECT_FALSE(FindRunningInstance(kClass));
  EXPECT_FALSE(AskInstanceToComeForward(kClass));  // nobody listens on the old socket
  auto reg = InstanceRegistration::Register(kClass);
  ASSERT_NE(reg, nullptr);
  int calls = 0;
  reg->SetComeForwardHandler([&] { ++calls; });
  EXPECT_EQ(reg->Poll(), 0);
  EXPECT_TRUE(FindRunningInstance(kClass));
  EXPECT_TRUE(AskInstanceToComeForward(kClass));
  EXPECT_TRUE(AskInstanceToComeForward(kClass));
  EXPECT_EQ(reg->Poll(), 2);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(reg->Poll(), 0);
}

TEST_F(InstanceRegistryTest, IgnoresWhatIsNotARequest) {
  auto reg = InstanceRegistration::Register(kClass);
  ASSERT_NE(reg, nullptr);
  int calls = 0;
  reg->SetComeForwardHandler([&] { ++calls; });
  // A client that connects and says something else, or nothing.
  for (const char* text : {"HELLO\n", ""}) {
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::string path = tmp_.Host("ferrow-OSGRAVEFERROW.sock");
    memcpy(addr.sun_path, path.c_str(), path.size());
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    if (*text) {
      ASSERT_GT(write(s, text, strlen(text)), 0);
    }
    close(s);
  }
  EXPECT_EQ(reg->Poll(), 0);
  EXPECT_EQ(calls, 0);
}

TEST(InstanceFolderTest, PrivateFolderInTmpWithoutRuntimeDir) {
  unsetenv("XDG_RUNTIME_DIR");
  std::string folder = InstanceFolder();
  ASSERT_EQ(folder, "/tmp/ferrow-" + std::to_string(getuid()));
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
}  // namespace dos
