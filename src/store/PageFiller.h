// Gives a mapping its memory a little ahead of the place where it is first
// written, on a thread of its own: the block cache's arena is touched in
// order as new nodes take new slots, and the first touch of a fresh huge
// page costs milliseconds (the system clears it, and on a virtual machine
// the host backs it page by page), time the scan would otherwise wait out
// under a node's first write.
//
// The thread only asks the system to fault pages in writable
// (MADV_POPULATE_WRITE): that never changes a byte of a page already there
// and makes a new one read as the zeros it would have read anyway, so
// nothing the owner writes or reads depends on when, or whether, it ran.
// It is advice: when the system refuses (an older kernel, no memory to
// spare), the filler stops and the pages come in at their first touch as
// before.
//
// The owner keeps the memory mapped for the filler's whole life and calls
// Stop (or destroys the filler) before it unmaps or discards any of it.
// Reached and Stop are for the owner's thread only.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace store {

class PageFiller {
 public:
  // Bytes faulted in ahead of the place reached (a scan takes a tenth of a
  // second or more to use them; faulting them in takes a few milliseconds,
  // and every byte ahead is memory the process holds early), and in one
  // request.
  static constexpr size_t kAhead = size_t{4} << 20;
  static constexpr size_t kStep = size_t{2} << 20;

  // Fills [base, base + size) on request; no thread runs before the first
  // Reached that asks for something.
  PageFiller(uint8_t* base, size_t size);
  ~PageFiller();
  PageFiller(const PageFiller&) = delete;
  PageFiller& operator=(const PageFiller&) = delete;

  // The owner is about to write at offset: the pages up to kAhead past it
  // are filled in the background (those before offset need nothing more).
  // Cheap when called often: it only wakes the thread once per kStep.
  void Reached(size_t offset);
  // Waits for a request under way to end and ends the thread; later
  // Reached calls do nothing.
  void Stop();

  // Bytes from base filled so far (for tests); only grows.
  size_t Filled() const;
  // Whether the system refused a request (the filler then stopped).
  bool Refused() const;
  // Blocks until every request made so far has been answered (for tests).
  void WaitIdle();

 private:
  void Run();

  uint8_t* const base_;
  const size_t size_;
  size_t asked_ = 0;  // owner's thread: the end last asked for
  bool stopped_ = false;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  size_t wanted_ = 0;  // under mutex_: fill up to here
  size_t filled_ = 0;  // under mutex_
  bool refused_ = false;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace store
