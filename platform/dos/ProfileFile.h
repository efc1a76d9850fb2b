// One INI file in memory: the text of the program's profile (the WIN.INI
// stand-in), looked up by section and key.
//
// Section and key names match without regard to ASCII case. Lines are kept
// as they were read, so writing a value back keeps comments (lines starting
// with ';' or '#') and the order of everything else. Where a key occurs twice
// in a section, the first one counts. The values returned point into the
// object and stay valid until it is changed or destroyed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class ProfileFile {
 public:
  // A missing or unreadable file reads as an empty profile.
  static ProfileFile Read(const std::string& path);
  static ProfileFile FromText(std::string_view text);

  // The value, blanks around it and one pair of enclosing double quotes
  // removed; nothing when the section or key is absent.
  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // Key names of a section, in file order, each once.
  std::vector<std::string_view> Keys(std::string_view section) const;
  std::vector<std::string_view> Sections() const;

  // Sets a key (adding the section at the end if needed); no value removes it.
  void Set(std::string_view section, std::string_view key, std::optional<std::string_view> value);
  void RemoveSection(std::string_view section);

  std::string Text() const;
  // Replaces the file at once (a temporary file renamed over it), making its
  // folder if needed. False when it cannot be written.
  bool Write(const std::string& path) const;

 private:
  enum class Kind { kOther, kSection, kEntry };
  // Offsets, not views, into text: lines move when the vector grows.
  struct Line {
    std::string text;
    Kind kind = Kind::kOther;
    size_t nameAt = 0, nameLen = 0;    // section or key name
    size_t valueAt = 0, valueLen = 0;  // entries only
    std::string_view name() const { return std::string_view(text).substr(nameAt, nameLen); }
    std::string_view value() const { return std::string_view(text).substr(valueAt, valueLen); }
  };

  static Line ParseLine(std::string text);
  // Calls fn(index) for every entry line of every section of that name.
  template <typename Fn>
  void ForEachEntry(std::string_view section, Fn&& fn) const;

  std::vector<Line> lines_;
};

}  // namespace dos
