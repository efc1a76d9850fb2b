// Directory search in the manner of DOS find-first / find-next.
//
// First() takes a search pattern such as C:\DOCS\*.* and an attribute mask and
// delivers the first matching entry; Next() delivers the following ones.
// Each delivered entry carries its attribute byte, the DOS packed time and
// date of its modification time (local time, clamped, see DosTime.h), its size
// (clamped to 2147483647) and its 8.3 name in upper case.
//
// What is delivered, and in which order:
// - Entries come in the folder's own order, the order the host lists them
//   (stable while the folder is unchanged). The pattern is matched against
//   the 8.3 names the DOS way (each of name and extension padded, '*' filling
//   the rest of its part with '?').
// - Regular files always (attribute archive, plus read-only when the file
//   cannot be written); folders only when the mask holds kAttrDirectory.
// - In every folder but a drive root, "." and ".." come first, as DOS gives
//   them, when the mask asks for folders and the pattern matches every name
//   (or is "." or ".." itself).
//   A walk must skip them itself.
// - Never: names starting with a dot (the host's hidden files), entries that
//   are neither files nor folders (devices, pipes, sockets), links to folders,
//   links to files outside the drive's folder. Links to files inside it are
//   delivered as the files they lead to.
//
// The search keeps its folder open from First() until it runs dry (or the
// object is destroyed or reused). States: idle -> searching (First found
// something) -> idle (Next found nothing more). Movable, not copyable.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dos/DosFiles.h"
#include "dos/DosPath.h"
#include "dos/FolderListing.h"
#include "dos/PlainFile.h"
#include "dos/UniqueFd.h"

namespace dos {

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

// The entry a search delivered last.
struct DirEntry {
  uint8_t attrib = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  int32_t size = 0;
  char name[13] = {};  // 8.3 name, NUL-terminated
};

class DirSearch {
 public:
  DirSearch();
  ~DirSearch();
  DirSearch(DirSearch&&) noexcept;
  DirSearch& operator=(DirSearch&&) noexcept;

  // 0 when an entry was delivered, -1 when nothing matches or the search
  // cannot start (no such drive or folder, unreadable folder).
  int First(std::string_view searchPattern, uint8_t attribMask);
  // The same without "." and "..", for a walk that would skip them: ".."
  // costs a stat of the parent folder.
  int FirstWithoutDots(std::string_view searchPattern, uint8_t attribMask);
  // 0 when a further entry was delivered, -1 at the end.
  int Next();

  // For a walk that enters the folder parent delivered last: begins the
  // search FirstWithoutDots would begin for "*.*" in it, but opens the folder
  // through the folder parent holds open (no part of the path is resolved
  // again, and a rename on the way cannot send the walk elsewhere). The
  // first Next() delivers the first entry. False, with no search begun,
  // when parent's entry in hand is not a folder, or the host now holds no
  // folder under its name (gone, replaced by a file or a link), or the
  // folder cannot be listed: the caller then searches by the path.
  // Defined in DirSearchBelow.cpp.
  bool StartBelow(const DirSearch& parent, uint8_t attribMask);

  // Whether First(searchPattern, attribMask) would deliver an entry. For a
  // pattern without wildcards in a folder whose listing its times vouch for,
  // answered from that listing with no file call beyond the checks of the
  // folders on the way; otherwise by searching.
  static bool Finds(std::string_view searchPattern, uint8_t attribMask);

  // What Finds would answer for each of names (patterns without a folder)
  // in folder, from one look at the folder made now: its listing when its
  // times vouch for it (the folders on the way checked as Finds checks
  // them), else one listing read now. kAsk where only a search of that name
  // can tell: a pattern with wildcards, an entry that is a link, a device or
  // of a type the host did not give, a folder that cannot be opened or
  // searched. answers has one place per name.
  enum class Sighting : uint8_t { kAsk, kFound, kMissing };
  static void FindsEach(const DosPath& folder, std::span<const std::string_view> names,
                        uint8_t attribMask, std::span<Sighting> answers);

  const DirEntry& entry() const { return entry_; }

  // The file entry delivered last, opened for reading the bytes
  // OpenDosFileForRead would give for its DOS path, but through the folder
  // the search holds open, so no part of the path is resolved again: a walk
  // that reads the files it lists saves those calls for every file. Only a
  // plain file is opened (what the folder holds under the entry's name now,
  // as an open of the path would find it; without following a link it is
  // the folder's own entry, so it lies inside the drive); an empty object
  // for anything else (a link, a folder, a dot entry, an entry gone or
  // replaced by something that is not a plain file, no entry), where the
  // caller opens the path.
  PlainFile OpenEntryForRead() const;

 private:
  int Start(std::string_view searchPattern, uint8_t attribMask, bool dots);
  // The search of patternText (no folder) in folder, a folder of drive;
  // "." and ".." first when dots is set. False when it cannot be listed.
  bool Begin(DosFolder folder, char drive, std::string_view patternText, uint8_t attribMask,
             bool dots);
  bool Deliver();
  void Stop();

  DirEntry entry_;
  UniqueFd folder_;
  struct stat folderStat_ = {};
  std::string folderPath_;  // its host path, and its drive letter
  char drive_ = 0;
  std::shared_ptr<const FolderListing> listing_;
  FcbName pattern_ = {};
  bool matchesAll_ = false;
  uint8_t mask_ = 0;
  bool self_ = false;          // "." still to deliver
  bool parent_ = false;        // ".." still to deliver
  size_t next_ = 0;            // next listing entry to look at
  size_t current_ = kNoEntry;  // listing entry delivered last
  static constexpr size_t kNoEntry = ~size_t{0};
  size_t end_ = 0;  // and the end of those that can match
};

}  // namespace dos
