#include "store/PageFiller.h"

#include <signal.h>

#include <algorithm>
#include <system_error>

#include "store/HugePageMemory.h"

namespace store {

PageFiller::PageFiller(uint8_t* base, size_t size) : base_(base), size_(size) {}

PageFiller::~PageFiller() {
  Stop();
}

void PageFiller::Reached(size_t offset) {
  if (stopped_ || base_ == nullptr) return;
  // Asked in whole steps, so the thread is woken once a step at most.
  const size_t end = std::min(size_, (offset + kAhead + kStep - 1) & ~(kStep - 1));
  if (end <= asked_) return;
  asked_ = end;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (refused_) {
      stopped_ = true;
      return;
    }
    // The pages before the first place reached are the owner's already.
    if (!thread_.joinable()) filled_ = std::min(offset, end) & ~(kStep - 1);
    wanted_ = end;
  }
  if (!thread_.joinable()) {
    // The thread takes no signal: the terminal's handlers (a resize, an end
    // by signal) are for the owner's thread, and a signal the filler took
    // would only cut its requests short. It gets the mask it starts with.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to spare: the pages come in at their first touch.
      std::lock_guard<std::mutex> lock(mutex_);
      refused_ = true;
      stopped_ = true;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  } else {
    wake_.notify_one();
  }
}

void PageFiller::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  stopped_ = true;
}

size_t PageFiller::Filled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return filled_;
}

bool PageFiller::Refused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refused_;
}

void PageFiller::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return ending_ || refused_ || filled_ >= wanted_; });
}

// One step at a time, so that Stop waits for one step at most.
void PageFiller::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || filled_ < wanted_; });
    if (ending_) break;
    const size_t from = filled_;
    const size_t to = std::min(wanted_, from + kStep);
    lock.unlock();
    const bool done = HugePageMemory::FaultIn(base_ + from, to - from);
    lock.lock();
    if (!done) {
      refused_ = true;
      idle_.notify_all();
      break;
    }
    filled_ = to;
    if (filled_ >= wanted_) idle_.notify_all();
  }
}

}  // namespace store
