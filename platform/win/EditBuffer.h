// The text, caret, selection and horizontal scroll of one single-line edit field.
//
// The "EDIT" window class (Edit.h) keeps one EditBuffer per window and turns
// keys and mouse clicks into these operations; this class knows nothing of
// windows, so its rules (text limit, field width, upper-case input, where the
// visible part starts) are tested on their own. Text is code page 1252 bytes.
//
// Positions are byte offsets 0..Length(). The selection runs between the
// anchor and the caret (either may be the larger); it is empty when they are
// equal. Every operation that types or deletes replaces the selection first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win {

class EditBuffer {
 public:
  // Edits hold at most this many bytes unless a smaller limit is set.
  static constexpr size_t kDefaultLimit = 30000;

  // upperCase: typed letters become capitals (code page 1252 rules).
  // fieldWidth: the number of visible cells; with autoScroll false the text
  // may never grow wider than the field, as a field without horizontal
  // scrolling holds only what it shows.
  EditBuffer(bool upperCase, bool autoScroll);

  void SetFieldWidth(int cells);
  int FieldWidth() const { return width_; }

  // Replaces the whole text, as WM_SETTEXT does: no limit, no case change,
  // caret and selection at the start.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  size_t Length() const { return text_.size(); }

  // 0 restores the default limit. A limit below the current length leaves
  // the text alone and only stops further typing.
  void SetLimit(size_t limit);
  size_t Limit() const { return limit_; }

  // Typing one character. Returns false (nothing changes) when the character
  // cannot be typed: a control character, over the limit, or wider than a
  // field that does not scroll.
  bool Type(char ch);
  // Backspace and Delete; return whether the text changed.
  bool Backspace();
  bool Delete();

  // Caret moves; extend keeps the anchor (Shift held).
  void Left(bool extend);
  void Right(bool extend);
  void Home(bool extend);
  void End(bool extend);
  // Caret to the character shown in field cell `cell` (a mouse click).
  void ClickAt(int cell);

  // EM_SETSEL: start -1 removes the selection (the caret stays); end -1 or
  // beyond the text means its end. The caret goes to `end`.
  void SetSelection(int start, int end);
  size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  size_t Caret() const { return caret_; }

  // The first byte shown in the field's first cell; kept so that the caret
  // is always visible.
  size_t FirstVisible() const { return first_; }
  // The caret's cell inside the field.
  int CaretCell() const;

  // Upper-cases one code page 1252 character.
  static char ToUpper(char ch);

 private:
  void DeleteSelection();
  void MoveCaret(size_t pos, bool extend);
  void ScrollToCaret();

  std::string text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  size_t first_ = 0;
  size_t limit_ = kDefaultLimit;
  int width_ = 1;
  bool upperCase_;
  bool autoScroll_;
};

}  // namespace win
