#include "maintenance/FileSightings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "dos/FolderPaths.h"

namespace maintenance {
namespace {

constexpr size_t kNameLength = 13;
constexpr size_t kDirectoryLength = 65;
constexpr size_t kKeyLength = kNameLength + kDirectoryLength;
constexpr size_t kShortestRun = 256;

size_t run_records = 0;  // 0: FileSightings::kRunRecords
std::chrono::milliseconds run_time{0};

size_t RunRecords() {
  return run_records ? run_records : FileSightings::kRunRecords;
}

std::chrono::steady_clock::duration RunTime() {
  return run_time.count() ? run_time : FileSightings::kRunTime;
}

// A key's text field up to its NUL (or the whole field).
std::string_view Field(const uint8_t* at, size_t size) {
  const char* text = reinterpret_cast<const char*>(at);
  return std::string_view(text, strnlen(text, size));
}

}  // namespace

void SetSightingRun(size_t records, std::chrono::milliseconds time) {
  run_records = records;
  run_time = time;
}

FileSightings::FileSightings(store::IndexFile& names, const Wanted& wanted)
    : runLength_(RunRecords()) {
  names.Rewind();
  for (store::RecordNo r; (r = names.Next()) != store::kNone;) {
    const std::span<const uint8_t> key = names.CursorKey();
    if (key.size() != kKeyLength) break;
    records_.push_back(r);
    keys_.insert(keys_.end(), key.begin(), key.end());
  }
  const bool walked = names.CursorRecord() == store::kNone;
  usable_ = names.TakeFailure() == store::kOk && walked;
  names.Rewind();
  if (!usable_) return;

  // Each directory once: its folder text as the pass's search builds it
  // (the directory, then a backslash unless it ends with one), parsed once.
  const size_t count = records_.size();
  folderOf_.assign(count, kNoFolder);
  names_.resize(count);
  seen_.assign(count, 0);
  std::unordered_map<std::string_view, uint32_t> folderNo;
  char fileName[kNameLength + 1];
  char directory[kDirectoryLength + 1];
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* key = keys_.data() + i * kKeyLength;
    const std::string_view name = Field(key, kNameLength);
    const std::string_view dir = Field(key + kNameLength, kDirectoryLength);
    names_[i] = name;
    // A name holding a separator would be searched for in another folder.
    if (name.empty() || dir.empty() || name.find_first_of("\\/") != std::string_view::npos) {
      continue;
    }
    std::memcpy(fileName, name.data(), name.size());
    fileName[name.size()] = '\0';
    std::memcpy(directory, dir.data(), dir.size());
    directory[dir.size()] = '\0';
    if (!wanted(fileName, directory)) continue;
    auto [found, fresh] = folderNo.emplace(dir, static_cast<uint32_t>(folders_.size()));
    if (fresh) {
      std::string text(dir);
      if (text.back() != '\\') text.push_back('\\');
      folders_.push_back(Folder{dos::DosPath::Parse(text)});
    }
    folderOf_[i] = found->second;
  }
  // A look takes its folders in the order of their paths, each folder's
  // own before those below it, so that the walk to a folder starts from
  // the folder above it, resolved and its handle kept just before.
  byPath_.resize(folders_.size());
  for (uint32_t f = 0; f < byPath_.size(); ++f) byPath_[f] = f;
  std::sort(byPath_.begin(), byPath_.end(), [this](uint32_t a, uint32_t b) {
    const std::optional<dos::DosPath>& x = folders_[a].path;
    const std::optional<dos::DosPath>& y = folders_[b].path;
    if (!x || !y) return x.has_value() > y.has_value();
    if (x->drive != y->drive) return x->drive < y->drive;
    return x->parts < y->parts;
  });
  rankOf_.resize(folders_.size());
  for (uint32_t k = 0; k < byPath_.size(); ++k) rankOf_[byPath_[k]] = k;
}

void FileSightings::LookAt(size_t from) {
  runFrom_ = from;
  runEnd_ = std::min(records_.size(), from + runLength_);
  byFolder_.clear();
  for (size_t i = runFrom_; i < runEnd_; ++i) {
    seen_[i] = 0;
    if (folderOf_[i] != kNoFolder && folders_[folderOf_[i]].path) {
      byFolder_.emplace_back(rankOf_[folderOf_[i]], static_cast<uint32_t>(i));
    }
  }
  std::sort(byFolder_.begin(), byFolder_.end());
  const dos::LookTogether together;
  for (size_t g = 0; g < byFolder_.size();) {
    const uint32_t rank = byFolder_[g].first;
    const uint32_t folder = byPath_[rank];
    size_t end = g;
    askNames_.clear();
    while (end < byFolder_.size() && byFolder_[end].first == rank) {
      askNames_.push_back(names_[byFolder_[end].second]);
      ++end;
    }
    answers_.resize(askNames_.size());
    dos::DirSearch::FindsEach(*folders_[folder].path, askNames_, 0, answers_);
    for (size_t k = 0; k < askNames_.size(); ++k) {
      seen_[byFolder_[g + k].second] = answers_[k] == dos::DirSearch::Sighting::kFound;
    }
    g = end;
  }
  // A run lasts kRunTime from the end of its look, so a look that takes
  // long (folders listed for the first time) is not made again at once.
  runLooked_ = std::chrono::steady_clock::now();
}

bool FileSightings::Seen(size_t at, store::RecordNo r, std::span<const uint8_t> key) {
  if (!usable_ || at >= records_.size()) return false;
  if (at < runFrom_ || at >= runEnd_) {
    runLength_ = std::min(RunRecords(), 2 * runLength_);
    LookAt(at);
  } else if (std::chrono::steady_clock::now() - runLooked_ > RunTime()) {
    // The records went by slowly (long pumps): the next look covers about
    // twice as many as this one served, so that little of it is wasted.
    runLength_ =
        std::clamp(2 * (at - runFrom_), std::min(kShortestRun, RunRecords()), RunRecords());
    LookAt(at);
  }
  return seen_[at] && records_[at] == r && key.size() == kKeyLength &&
         std::memcmp(keys_.data() + at * kKeyLength, key.data(), kKeyLength) == 0;
}

}  // namespace maintenance
