#include "dos/ShortNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_set>

namespace dos {
namespace {

bool IsNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '-':
    case '@':
    case '^':
    case '_':
    case '`':
    case '{':
    case '}':
    case '~':
      return true;
    default:
      return false;
  }
}

// FNV-1a: a fixed function of the bytes, so aliases survive restarts and
// library upgrades (std::hash promises neither).
uint32_t StableHash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// Keeps name characters, drops blanks and dots, and turns every other byte
// (or run of bytes of a multi-byte character) into one '_'.
std::string CleanPart(std::string_view upper, size_t limit) {
  std::string out;
  bool lastWasHigh = false;
  for (unsigned char c : upper) {
    if (out.size() >= limit) break;
    bool high = c >= 0x80;
    if (IsNameChar(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ' || c == '.') {
      // dropped
    } else if (!(high && lastWasHigh)) {
      out.push_back('_');
    }
    lastWasHigh = high;
  }
  return out;
}

// What an alias of host is made of: the cleaned-up stem (at most 8) and
// extension (at most 3), and the hash that draws its first number.
struct AliasPart {
  std::string stem, ext;
  uint32_t hash;
};
AliasPart AliasParts(std::string_view host) {
  std::string upper = UpperAscii(host);
  size_t dot = upper.rfind('.');
  std::string_view whole(upper);
  AliasPart part;
  part.stem = CleanPart(dot == std::string::npos ? whole : whole.substr(0, dot), 8);
  part.ext = dot == std::string::npos ? std::string() : CleanPart(whole.substr(dot + 1), 3);
  if (part.stem.empty()) part.stem.push_back('_');  // g++ 12 warns falsely (-Wrestrict) on = "_"
  part.hash = StableHash(host);
  return part;
}

// An 8.3 name NUL-padded to 12 bytes: what the set of names taken holds.
using ShortKey = std::array<char, 12>;

ShortKey KeyOf(std::string_view name) {
  ShortKey key;
  key.fill('\0');
  std::memcpy(key.data(), name.data(), std::min(name.size(), key.size()));
  return key;
}

// The 8.3 names taken in one folder: open addressing over a table twice
// the size of the most names it can get, so a look costs a hash and a
// compare or two, and nothing is allocated per name.
class TakenNames {
 public:
  explicit TakenNames(size_t most) {
    size_t size = 16;
    while (size < 2 * most + 16) size *= 2;
    slots_.assign(size, ShortKey{});
    mask_ = size - 1;
  }
  bool Has(const ShortKey& key) const {
    for (size_t at = Hash(key) & mask_;; at = (at + 1) & mask_) {
      if (slots_[at] == key) return true;
      if (slots_[at][0] == '\0') return false;
    }
  }
  // REQUIRES: a name (not empty), and fewer names than `most`.
  void Add(const ShortKey& key) {
    size_t at = Hash(key) & mask_;
    while (slots_[at][0] != '\0' && slots_[at] != key) at = (at + 1) & mask_;
    slots_[at] = key;
  }

 private:
  static size_t Hash(const ShortKey& key) {
    uint64_t a, b;
    std::memcpy(&a, key.data(), 8);
    std::memcpy(&b, key.data() + 4, 8);
    uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ULL)) * 0xFF51AFD7ED558CCDULL;
    return static_cast<size_t>(h ^ (h >> 29));
  }

  std::vector<ShortKey> slots_;
  size_t mask_ = 0;
};

// STEM~N.EXT for the first N, from the one the hash of the host name
// draws, that no name taken has: one digit first (~1 to ~9), then two, and
// so on, the stem giving way. Empty for a folder of over a million
// clashing names.
std::string MakeAlias(std::string_view host, const TakenNames& taken) {
  const auto [stem, ext, h] = AliasParts(host);
  uint32_t low = 1;
  for (size_t digits = 1; digits <= 6; ++digits, low *= 10) {
    uint32_t span = low * 9;  // numbers with exactly this many digits
    const size_t base = std::min(stem.size(), 7 - digits);
    char alias[12];
    std::memcpy(alias, stem.data(), base);
    alias[base] = '~';
    size_t length = base + 1 + digits;
    if (!ext.empty()) {
      alias[length] = '.';
      std::memcpy(alias + length + 1, ext.data(), ext.size());
      length += 1 + ext.size();
    }
    for (uint32_t i = 0; i < span; ++i) {
      uint32_t n = low + (h + i) % span;
      for (size_t d = digits; d > 0; --d, n /= 10)
        alias[base + d] = static_cast<char>('0' + n % 10);
      const std::string_view name(alias, length);
      if (!taken.Has(KeyOf(name))) return std::string(name);
    }
  }
  return std::string();
}

// The same, by the plain steps: each candidate built as a string and
// looked up in a set of strings.
std::string MakeAliasPlain(std::string_view host, const std::unordered_set<std::string>& taken) {
  const auto [stem, ext, h] = AliasParts(host);
  // One digit first (~1 to ~9), then two, and so on; the stem gives way.
  uint32_t low = 1;
  for (size_t digits = 1; digits <= 6; ++digits, low *= 10) {
    uint32_t span = low * 9;  // numbers with exactly this many digits
    std::string base = stem.substr(0, 7 - digits);
    for (uint32_t i = 0; i < span; ++i) {
      uint32_t n = low + (h + i) % span;
      std::string alias = base + "~" + std::to_string(n);
      if (!ext.empty()) alias += "." + ext;
      if (!taken.count(alias)) return alias;
    }
  }
  return std::string();  // a folder of over a million clashing names
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool IsValidShortName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view stem = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  auto ok = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
  };
  return ok(stem) && ok(ext);
}

std::vector<std::string> AssignShortNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> result(hostNames.size());
  std::vector<size_t> order(hostNames.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });

  // Direct names first, so no alias can take a name a file really has. Of
  // the host names with one upper-case form, the one spelled exactly so
  // holds it, else the first in byte order: the candidates are sorted by
  // that form, stably, so each form's group keeps byte order.
  std::vector<std::pair<ShortKey, size_t>> direct;  // (upper-case form, host)
  std::string upper;
  for (size_t i : order) {
    const std::string& host = hostNames[i];
    // An 8.3 name has at most 12 characters: a longer name is not copied
    // to be looked at.
    if (host.empty() || host[0] == '.' || host.size() > 12) continue;
    upper = UpperAscii(host);
    if (!IsValidShortName(upper)) continue;
    direct.emplace_back(KeyOf(upper), i);
  }
  std::stable_sort(direct.begin(), direct.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  TakenNames taken(hostNames.size());
  for (size_t g = 0; g < direct.size();) {
    size_t end = g;
    size_t owner = direct[g].second;
    for (; end < direct.size() && direct[end].first == direct[g].first; ++end) {
      const std::string& host = hostNames[direct[end].second];
      if (std::memcmp(host.data(), direct[end].first.data(), host.size()) == 0) {
        owner = direct[end].second;  // the exact spelling wins
      }
    }
    result[owner] = UpperAscii(hostNames[owner]);
    taken.Add(direct[g].first);
    g = end;
  }
  for (size_t i : order) {
    const std::string& host = hostNames[i];
    if (host.empty() || host[0] == '.' || !result[i].empty()) continue;
    result[i] = MakeAlias(host, taken);
    if (!result[i].empty()) taken.Add(KeyOf(result[i]));
  }
  return result;
}

std::vector<std::string> AssignShortNamesPlain(const std::vector<std::string>& hostNames) {
  std::vector<std::string> result(hostNames.size());
  std::vector<size_t> order(hostNames.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });

  // Direct names first, so no alias can take a name a file really has.
  std::unordered_set<std::string> taken;
  std::map<std::string, size_t> owner;  // upper-case form -> host name holding it
  for (size_t i : order) {
    const std::string& host = hostNames[i];
    if (host.empty() || host[0] == '.') continue;
    std::string upper = UpperAscii(host);
    if (!IsValidShortName(upper)) continue;
    auto [it, fresh] = owner.emplace(upper, i);
    if (!fresh && host == upper) it->second = i;  // the exact spelling wins
  }
  for (auto& [upper, i] : owner) {
    result[i] = upper;
    taken.insert(upper);
  }
  for (size_t i : order) {
    const std::string& host = hostNames[i];
    if (host.empty() || host[0] == '.' || !result[i].empty()) continue;
    result[i] = MakeAliasPlain(host, taken);
    taken.insert(result[i]);
  }
  return result;
}

}  // namespace dos
