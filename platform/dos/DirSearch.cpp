#include "dos/DirSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "dos/DosFiles.h"
#include "dos/DosPath.h"
#include "dos/DosTime.h"
#include "dos/FolderListing.h"
#include "dos/FolderPaths.h"
#include "dos/FolderStamp.h"
#include "dos/ShortNames.h"

namespace dos {
namespace {

bool FcbMatch(const FcbName& name, const FcbName& pattern) {
  for (int i = 0; i < 11; ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

// The 8.3 name a pattern without wildcards stands for: the only name its
// FCB form can match.
std::string FcbToName(const FcbName& fcb) {
  std::string name(fcb.data(), 8);
  name.erase(name.find_last_not_of(' ') + 1);
  std::string ext(fcb.data() + 8, 3);
  ext.erase(ext.find_last_not_of(' ') + 1);
  if (!ext.empty()) name += "." + ext;
  return name;
}

// The program never changes its user or group, so they are asked once.
bool IsReadOnly(const struct stat& st) {
  static const uid_t uid = geteuid();
  static const gid_t gid = getegid();
  mode_t write;
  if (uid == 0) {
    write = S_IWUSR | S_IWGRP | S_IWOTH;
  } else if (st.st_uid == uid) {
    write = S_IWUSR;
  } else if (st.st_gid == gid) {
    write = S_IWGRP;
  } else {
    write = S_IWOTH;
  }
  return (st.st_mode & write) == 0;
}

void Fill(DirEntry* e, const struct stat& st, std::string_view name) {
  bool folder = S_ISDIR(st.st_mode);
  e->attrib = folder ? kAttrDirectory : kAttrArchive;
  if (!folder && IsReadOnly(st)) e->attrib |= kAttrReadOnly;
  DosDateTime dt = ToDosDateTime(st.st_mtim.tv_sec);
  e->date = dt.date;
  e->time = dt.time;
  e->size = folder ? 0 : st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(st.st_size);
  size_t n = name.size() < 12 ? name.size() : 12;
  memcpy(e->name, name.data(), n);
  e->name[n] = '\0';
}

}  // namespace

DirSearch::DirSearch() = default;
DirSearch::~DirSearch() = default;
DirSearch::DirSearch(DirSearch&&) noexcept = default;
DirSearch& DirSearch::operator=(DirSearch&&) noexcept = default;

void DirSearch::Stop() {
  folder_.Reset();
  listing_.reset();
  self_ = parent_ = false;
  next_ = 0;
  end_ = 0;
  current_ = kNoEntry;
}

PlainFile DirSearch::OpenEntryForRead() const {
  if (!listing_ || current_ == kNoEntry || (entry_.attrib & kAttrDirectory) != 0) return {};
  return PlainFile::OpenIn(folder_.get(), listing_->entries()[current_].host.c_str());
}

int DirSearch::First(std::string_view searchPattern, uint8_t attribMask) {
  return Start(searchPattern, attribMask, true);
}

int DirSearch::FirstWithoutDots(std::string_view searchPattern, uint8_t attribMask) {
  return Start(searchPattern, attribMask, false);
}

int DirSearch::Start(std::string_view searchPattern, uint8_t attribMask, bool dots) {
  Stop();
  size_t cut = searchPattern.find_last_of("\\/");
  if (cut == std::string_view::npos) return -1;
  std::string_view patternText = searchPattern.substr(cut + 1);
  if (patternText.empty()) return -1;
  std::optional<DosPath> path = DosPath::Parse(searchPattern.substr(0, cut + 1));
  if (!path) return -1;
  std::optional<DosFolder> folder = OpenDosFolder(*path, path->parts.size());
  if (!folder) return -1;
  // A drive root has no "." or "..".
  if (!Begin(std::move(*folder), path->drive, patternText, attribMask,
             dots && !path->parts.empty())) {
    return -1;
  }
  return Next();
}

bool DirSearch::Begin(DosFolder folder, char drive, std::string_view patternText,
                      uint8_t attribMask, bool dots) {
  listing_ = FolderListing::Read(folder.fd.get(), folder.stat);
  if (!listing_) return false;
  folder_ = std::move(folder.fd);
  folderStat_ = folder.stat;
  folderPath_ = std::move(folder.hostPath);
  drive_ = drive;

  mask_ = attribMask;
  if (patternText == "*") {
    pattern_.fill('?');
  } else {
    pattern_ = ToFcb(patternText);
  }
  matchesAll_ = std::all_of(pattern_.begin(), pattern_.end(), [](char c) { return c == '?'; });
  end_ = listing_->entries().size();
  if (std::none_of(pattern_.begin(), pattern_.end(), [](char c) { return c == '?'; })) {
    // Without wildcards the pattern matches one 8.3 name at most.
    std::optional<size_t> only = listing_->IndexOfShort(FcbToName(pattern_));
    next_ = only.value_or(end_);
    end_ = only ? *only + 1 : end_;
  }
  if (dots && (mask_ & kAttrDirectory)) {
    if (matchesAll_) {
      self_ = parent_ = true;
    } else if (patternText == "." || patternText == "..") {
      self_ = patternText == ".";
      parent_ = !self_;
      next_ = end_;  // no other entry has either name
    }
  }
  return true;
}

namespace {

// The answer for the pattern patternText (no folder) from a listing of its
// folder that is current and searchable: an entry whose type the listing
// gives as a file or folder needs no look of its own, since it cannot have
// been replaced while its folder keeps its stamp.
DirSearch::Sighting FromListing(const FolderListing& listing, std::string_view patternText,
                                uint8_t attribMask) {
  using Sighting = DirSearch::Sighting;
  std::optional<size_t> at;
  if (IsValidShortName(patternText)) {
    // An upper-case 8.3 name (no wildcard, dot name or separator in it) is
    // the name its FCB form stands for.
    at = listing.IndexOfShort(patternText);
  } else if (patternText.empty() || patternText == "." || patternText == ".." ||
             patternText.find_first_of("*?\\/") != std::string_view::npos) {
    return Sighting::kAsk;
  } else {
    at = listing.IndexOfShort(FcbToName(ToFcb(patternText)));
  }
  if (!at) return Sighting::kMissing;
  switch (listing.type(*at)) {
    case DT_REG:
      return Sighting::kFound;
    case DT_DIR:
      return (attribMask & kAttrDirectory) != 0 ? Sighting::kFound : Sighting::kMissing;
    default:
      return Sighting::kAsk;  // a link, a device, or a type the host did not give
  }
}

// Whether a listing holds an entry that is, or may be, a folder.
bool HoldsFolders(const FolderListing& listing) {
  for (size_t i = 0; i < listing.entries().size(); ++i) {
    if (listing.type(i) == DT_DIR || listing.type(i) == DT_UNKNOWN) return true;
  }
  return false;
}

// The answer Finds gives without searching; nothing when the listing
// cannot vouch for the answer.
std::optional<bool> FindsInListing(std::string_view searchPattern, uint8_t attribMask) {
  const size_t cut = searchPattern.find_last_of("\\/");
  if (cut == std::string_view::npos) return std::nullopt;
  const std::string_view patternText = searchPattern.substr(cut + 1);
  if (patternText.empty() || patternText == "." || patternText == ".." ||
      patternText.find_first_of("*?") != std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<DosPath> path = DosPath::Parse(searchPattern.substr(0, cut + 1));
  if (!path) return std::nullopt;
  std::optional<struct stat> folder = FolderPaths::Look(*path, path->parts.size());
  if (!folder) return std::nullopt;
  bool searchable = false;
  std::shared_ptr<const FolderListing> listing = FolderListing::Vouched(*folder, searchable);
  if (!listing || !searchable) return std::nullopt;
  switch (FromListing(*listing, patternText, attribMask)) {
    case DirSearch::Sighting::kFound:
      return true;
    case DirSearch::Sighting::kMissing:
      return false;
    case DirSearch::Sighting::kAsk:
      break;
  }
  return std::nullopt;
}

}  // namespace

bool DirSearch::Finds(std::string_view searchPattern, uint8_t attribMask) {
  if (std::optional<bool> known = FindsInListing(searchPattern, attribMask)) return *known;
  DirSearch search;
  return search.First(searchPattern, attribMask) == 0;
}

void DirSearch::FindsEach(const DosPath& folder, std::span<const std::string_view> names,
                          uint8_t attribMask, std::span<Sighting> answers) {
  std::fill(answers.begin(), answers.end(), Sighting::kAsk);
  const size_t count = folder.parts.size();
  std::shared_ptr<const FolderListing> listing;
  bool searchable = false;
  if (std::optional<struct stat> st = FolderPaths::Look(folder, count)) {
    listing = FolderListing::Vouched(*st, searchable);
  }
  if (!listing) {
    // The stamp is read before the names, so the listing is the folder as
    // it is now.
    const struct timespec openedBy = RealTimeNow();
    std::optional<DosFolder> opened = OpenDosFolder(folder, count);
    if (!opened) return;
    listing = FolderListing::Read(opened->fd.get(), opened->stat, searchable);
    // A folder with folders in it may be on the way to the next ones.
    if (listing && HoldsFolders(*listing)) {
      FolderPaths::Keep(folder, count, std::move(*opened), openedBy);
    }
  }
  if (!listing || !searchable) return;
  for (size_t i = 0; i < names.size() && i < answers.size(); ++i) {
    answers[i] = FromListing(*listing, names[i], attribMask);
  }
}

int DirSearch::Next() {
  if (!listing_) return -1;
  if (Deliver()) return 0;
  Stop();
  return -1;
}

bool DirSearch::Deliver() {
  current_ = kNoEntry;
  struct stat st;
  while (self_ || parent_) {
    const char* name = self_ ? "." : "..";
    const bool self = self_;
    (self_ ? self_ : parent_) = false;
    if (self) {
      Fill(&entry_, folderStat_, name);  // the folder as it was opened
      return true;
    }
    if (fstatat(folder_.get(), name, &st, 0) == 0) {
      Fill(&entry_, st, name);
      return true;
    }
  }
  const std::vector<FolderEntry>& entries = listing_->entries();
  while (next_ < end_) {
    const size_t at = next_++;
    const FolderEntry& e = entries[at];
    if (e.shortName.empty() || !FcbMatch(listing_->fcb(at), pattern_)) continue;
    if (fstatat(folder_.get(), e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone
    if (S_ISLNK(st.st_mode)) {
      // Followed only to a file inside the drive; a link to a folder, or to
      // a file outside the drive's folder, is never delivered.
      if (fstatat(folder_.get(), e.host.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      if (!InsideDrive(folderPath_ + "/" + e.host, drive_)) continue;
    } else if (S_ISDIR(st.st_mode)) {
      if (!(mask_ & kAttrDirectory)) continue;
    } else if (!S_ISREG(st.st_mode)) {
      continue;  // device, pipe or socket: a system entry
    }
    Fill(&entry_, st, e.shortName);
    current_ = at;
    return true;
  }
  return false;
}

}  // namespace dos
