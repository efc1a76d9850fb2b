/*
 * Routes rebuild progress to the installed display, or to a fallback printing on standard error;
 * the choice is made afresh at each Progress call.
 */
#include "store/RebuildProgress.h"

#include <cstdio>

namespace store {
namespace {

class StandardErrorProgress : public RebuildProgress {
 public:
  void Open(std::string_view indexFileTitle, std::string_view indexName) override {
    // The lengths are passed explicitly because a string_view need not end in a null character.
    std::fprintf(stderr, "Rebuilding Index - Please Wait! Index File: %.*s Index Name: %.*s\n",
                 static_cast<int>(indexFileTitle.size()), indexFileTitle.data(),
                 static_cast<int>(indexName.size()), indexName.data());
  }
  void Show(int32_t recordsProcessed) override {
    std::fprintf(stderr, "Records Processed: %ld\n", static_cast<long>(recordsProcessed));
  }
  void Close() override {}
};

RebuildProgress* installed = nullptr;

}  // namespace

RebuildProgress& Progress() {
  static StandardErrorProgress standard;
  return installed ? *installed : standard;
}

void SetRebuildProgress(RebuildProgress* progress) {
  installed = progress;
}

}  // namespace store
