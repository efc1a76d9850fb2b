// The single-instance rule: a running instance registers its main window
// class in a per-user runtime folder, ${XDG_RUNTIME_DIR:-/tmp/ferrow-$UID},
// as two entries named after the class:
//   ferrow-<class>.lock  held with an exclusive flock while the instance runs
//   ferrow-<class>.sock  a Unix socket on which it takes "come forward" requests
// A crashed instance leaves both behind, but the kernel drops its lock, so
// the lock (not the files) tells whether an instance runs. The lock file is
// never removed: removing it could let two instances lock two different
// files of the same name.
//
// A second instance calls FindRunningInstance() and AskInstanceToComeForward()
// and ends. The running one owns its InstanceRegistration, polls it from its
// message loop (never blocking) and gets a callback for each request.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/UniqueFd.h"

namespace dos {

// The runtime folder, made (mode 0700) when missing. Empty when it cannot be
// made or is not a private folder of this user.
std::string InstanceFolder();

// Whether an instance holding className is running.
bool FindRunningInstance(std::string_view className);

// Sends the running instance a come-forward request; false when none takes it
// (for one still starting, before it listens).
bool AskInstanceToComeForward(std::string_view className);

class InstanceRegistration {
 public:
  // Takes the lock and starts listening; nullptr when another instance holds
  // the lock or the folder cannot be used.
  static std::unique_ptr<InstanceRegistration> Register(std::string_view className);
  ~InstanceRegistration();

  void SetComeForwardHandler(std::function<void()> handler) { handler_ = std::move(handler); }
  // Takes waiting requests without blocking and calls the handler for each;
  // returns how many arrived.
  int Poll();
  // The listening socket, for callers that wait on several descriptors.
  int fd() const { return socket_.get(); }

 private:
  InstanceRegistration() = default;

  UniqueFd lock_;
  UniqueFd socket_;
  std::string socketPath_;
  std::vector<UniqueFd> pending_;  // accepted, request not read in full yet
  std::vector<std::string> received_;
  std::function<void()> handler_;
};

}  // namespace dos
