/*
 * Splits INI text into lines, tags each as section, entry or other, and answers lookups and edits
 * on that list. New lines made by an edit go through ParseLine as well, so lookups treat them just
 * like lines read from disk. A section name may occur more than once: lookups walk its occurrences
 * in file order, while Set adds a new key to the first. Text joins the lines again and Write saves
 * them by way of a temporary file.
 */
#include "dos/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace dos {
namespace {

// Folds only a to z, 32 apart from their capitals in ASCII, so the locale plays no part and other
// bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// '\r' counts as blank because text is split at '\n' alone: names and values from a CRLF file come
// out without it, while the stored line keeps it.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Trims [at, at+len) of text in place of the two numbers.
void Trim(const std::string& text, size_t* at, size_t* len) {
  while (*len > 0 && IsBlank(text[*at])) ++*at, --*len;
  while (*len > 0 && IsBlank(text[*at + *len - 1])) --*len;
}

bool MakeFolders(const std::string& path) {
  // The search starts at 1 to skip a leading slash, and the part after the last slash is not made:
  // "/a/b/c.ini" makes /a and /a/b.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

// The text is moved into the line before any offset is taken, so offsets refer to the stored
// string. For Key = "a b" the name is trimmed to 3 characters at 0; the value is first 6
// characters at 5, trimmed to 5 at 6, then unquoted to 3 at 7. A line that fits neither form stays
// kOther: it is kept when saving but matches no lookup.
ProfileFile::Line ProfileFile::ParseLine(std::string text) {
  Line line;
  line.text = std::move(text);
  const std::string& t = line.text;
  size_t at = 0, len = t.size();
  Trim(t, &at, &len);
  if (len == 0 || t[at] == ';' || t[at] == '#') return line;
  if (t[at] == '[') {
    size_t close = t.find(']', at);
    if (close == std::string::npos) return line;
    line.kind = Kind::kSection;
    line.nameAt = at + 1;
    line.nameLen = close - at - 1;
    Trim(t, &line.nameAt, &line.nameLen);
    return line;
  }
  size_t eq = t.find('=', at);
  if (eq == std::string::npos || eq >= at + len) return line;
  line.kind = Kind::kEntry;
  line.nameAt = at;
  line.nameLen = eq - at;
  Trim(t, &line.nameAt, &line.nameLen);
  line.valueAt = eq + 1;
  line.valueLen = at + len - eq - 1;
  Trim(t, &line.valueAt, &line.valueLen);
  if (line.valueLen >= 2 && t[line.valueAt] == '"' && t[line.valueAt + line.valueLen - 1] == '"') {
    line.valueAt += 1;
    line.valueLen -= 2;
  }
  return line;
}

ProfileFile ProfileFile::FromText(std::string_view text) {
  ProfileFile file;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view one = text.substr(0, nl);
    file.lines_.push_back(ParseLine(std::string(one)));
    // Without this break npos + 1 would wrap to 0, nothing would be removed and the loop would not
    // end.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return file;
}

ProfileFile ProfileFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ProfileFile();
  std::ostringstream all;
  all << in.rdbuf();
  return FromText(all.str());
}

// fn returns true to go on and false to stop. Entries above the first section header belong to no
// section and are skipped.
template <typename Fn>
void ProfileFile::ForEachEntry(std::string_view section, Fn&& fn) const {
  bool inside = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::kSection) {
      inside = SameName(line.name(), section);
    } else if (inside && line.kind == Kind::kEntry) {
      if (!fn(i)) return;
    }
  }
}

std::optional<std::string_view> ProfileFile::Value(std::string_view section,
                                                   std::string_view key) const {
  std::optional<std::string_view> found;
  ForEachEntry(section, [&](size_t i) {
    if (!SameName(lines_[i].name(), key)) return true;
    found = lines_[i].value();
    return false;
  });
  return found;
}

bool ProfileFile::HasSection(std::string_view section) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) {
    return line.kind == Kind::kSection && SameName(line.name(), section);
  });
}

std::vector<std::string_view> ProfileFile::Keys(std::string_view section) const {
  std::vector<std::string_view> keys;
  ForEachEntry(section, [&](size_t i) {
    std::string_view name = lines_[i].name();
    // Keys spelled "Font" and "FONT" are listed once, in the first spelling.
    if (std::none_of(keys.begin(), keys.end(),
                     [&](std::string_view k) { return SameName(k, name); }))
      keys.push_back(name);
    return true;
  });
  return keys;
}

std::vector<std::string_view> ProfileFile::Sections() const {
  std::vector<std::string_view> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::kSection) continue;
    std::string_view name = line.name();
    if (std::none_of(names.begin(), names.end(),
                     [&](std::string_view n) { return SameName(n, name); }))
      names.push_back(name);
  }
  return names;
}

void ProfileFile::Set(std::string_view section, std::string_view key,
                      std::optional<std::string_view> value) {
  std::string text;
  // Key and value are copied before lines_ changes, so a caller may pass views that Value or Keys
  // returned.
  if (value) text = std::string(key) + "=" + std::string(*value);
  size_t existing = std::string::npos;
  ForEachEntry(section, [&](size_t i) {
    if (!SameName(lines_[i].name(), key)) return true;
    existing = i;
    return false;
  });
  if (existing != std::string::npos) {
    if (value) {
      lines_[existing] = ParseLine(std::move(text));
    } else {
      lines_.erase(lines_.begin() + static_cast<long>(existing));
    }
    return;
  }
  if (!value) return;
  // New keys go at the end of the section's first occurrence.
  size_t insertAt = std::string::npos;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::kSection) continue;
    if (insertAt != std::string::npos) break;
    if (SameName(lines_[i].name(), section)) {
      // For the lines [A], x=1, a blank and [B], the index runs on to 3 at [B], then steps back
      // over the blank to 2, so the new entry lands right after x=1.
      insertAt = i + 1;
      while (insertAt < lines_.size() && lines_[insertAt].kind != Kind::kSection) ++insertAt;
      // Keep blank lines that separate sections after the new entry.
      while (insertAt > i + 1 && lines_[insertAt - 1].kind == Kind::kOther &&
             lines_[insertAt - 1].text.find_first_not_of(" \t\r") == std::string::npos)
        --insertAt;
    }
  }
  if (insertAt == std::string::npos) {
    lines_.push_back(ParseLine("[" + std::string(section) + "]"));
    insertAt = lines_.size();
  }
  lines_.insert(lines_.begin() + static_cast<long>(insertAt), ParseLine(std::move(text)));
}

void ProfileFile::RemoveSection(std::string_view section) {
  // Drops each occurrence of the section with everything up to the next header of another name,
  // comments included; lines above the first header stay.
  std::vector<Line> kept;
  bool inside = false;
  for (Line& line : lines_) {
    if (line.kind == Kind::kSection) inside = SameName(line.name(), section);
    if (!inside) kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

std::string ProfileFile::Text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += '\n';
  }
  return out;
}

bool ProfileFile::Write(const std::string& path) const {
  if (!MakeFolders(path)) return false;
  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  std::string temp = path + ".new";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string text = Text();
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that a crash does not leave the final name on
  // contents that never reached the disk.
  bool ok = done == text.size() && fsync(fd) == 0;
  // close comes first in the condition so that it runs even when ok is already false.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace dos
