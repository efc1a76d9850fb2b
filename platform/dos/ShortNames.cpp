#include "dos/ShortNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

std::string MakeAlias(std::string_view host, const std::unordered_set<std::string>& taken) {
  std::string upper = UpperAscii(host);
  size_t dot = upper.rfind('.');
  std::string_view whole(upper);
  std::string stem = CleanPart(dot == std::string::npos ? whole : whole.substr(0, dot), 8);
  std::string ext = dot == std::string::npos ? std::string() : CleanPart(whole.substr(dot + 1), 3);
  if (stem.empty()) stem = "_";
  uint32_t h = StableHash(host);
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
    result[i] = MakeAlias(host, taken);
    taken.insert(result[i]);
  }
  return result;
}

}  // namespace dos
