/*
 * Holds the text of a one-line field with its caret, selection and horizontal scroll, and knows
 * nothing of windows. Positions count characters from 0 to the text's length; the selection lies
 * between anchor and caret, and is empty when they are equal. Typing, deleting and caret moves end
 * by scrolling, which keeps the caret in view where the field may scroll. Set the field width
 * before relying on the scroll, or on the length check of a field that may not scroll, since both
 * use it.
 */
#include "win/EditBuffer.h"

#include <algorithm>

namespace win {

EditBuffer::EditBuffer(bool upperCase, bool autoScroll)
    : upperCase_(upperCase), autoScroll_(autoScroll) {}

void EditBuffer::SetFieldWidth(int cells) {
  width_ = std::max(cells, 1);
  ScrollToCaret();
}

void EditBuffer::SetText(std::string_view text) {
  // Neither the limit nor capitals are applied here; they hold for typed characters.
  text_.assign(text);
  caret_ = anchor_ = first_ = 0;
}

void EditBuffer::SetLimit(size_t limit) {
  limit_ = limit == 0 ? kDefaultLimit : limit;
}

char EditBuffer::ToUpper(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 0x20);
  // Accented small letters; 0xF7 is the division sign, not a letter.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 0x20);
  switch (c) {
    case 0x9A:
      return static_cast<char>(0x8A);  // s caron
    case 0x9C:
      return static_cast<char>(0x8C);  // oe
    case 0x9E:
      return static_cast<char>(0x8E);  // z caron
    case 0xFF:
      return static_cast<char>(0x9F);  // y diaeresis
    default:
      return ch;
  }
}

bool EditBuffer::Type(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c < 0x20 || c == 0x7F) return false;
  const size_t selected = SelectionEnd() - SelectionStart();
  // The length is counted as if the selection were gone: with limit 5, five characters and two
  // selected, 5 - 2 + 1 = 4 fits. A refused character leaves the selection alone, as nothing is
  // deleted until both checks pass.
  const size_t newLength = text_.size() - selected + 1;
  if (newLength > limit_) return false;
  if (!autoScroll_ && newLength > static_cast<size_t>(width_)) return false;
  DeleteSelection();
  text_.insert(caret_, 1, upperCase_ ? ToUpper(ch) : ch);
  MoveCaret(caret_ + 1, false);
  return true;
}

bool EditBuffer::Backspace() {
  if (caret_ != anchor_) {
    DeleteSelection();
    ScrollToCaret();
    return true;
  }
  if (caret_ == 0) return false;
  text_.erase(caret_ - 1, 1);
  MoveCaret(caret_ - 1, false);
  return true;
}

bool EditBuffer::Delete() {
  if (caret_ != anchor_) {
    DeleteSelection();
    ScrollToCaret();
    return true;
  }
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, 1);
  ScrollToCaret();
  return true;
}

void EditBuffer::Left(bool extend) {
  // Without Shift a selection collapses to its start, as the caret leaves it.
  if (!extend && caret_ != anchor_) return MoveCaret(SelectionStart(), false);
  MoveCaret(caret_ > 0 ? caret_ - 1 : 0, extend);
}

void EditBuffer::Right(bool extend) {
  if (!extend && caret_ != anchor_) return MoveCaret(SelectionEnd(), false);
  MoveCaret(std::min(caret_ + 1, text_.size()), extend);
}

void EditBuffer::Home(bool extend) {
  MoveCaret(0, extend);
}
void EditBuffer::End(bool extend) {
  MoveCaret(text_.size(), extend);
}

void EditBuffer::ClickAt(int cell) {
  const size_t pos = first_ + static_cast<size_t>(std::max(cell, 0));
  MoveCaret(std::min(pos, text_.size()), false);
}

void EditBuffer::SetSelection(int start, int end) {
  const size_t length = text_.size();
  if (start < 0) {
    anchor_ = caret_;
    return;
  }
  const size_t e = end < 0 ? length : std::min(static_cast<size_t>(end), length);
  anchor_ = std::min(static_cast<size_t>(start), length);
  caret_ = e;
  ScrollToCaret();
}

int EditBuffer::CaretCell() const {
  const int cell = static_cast<int>(caret_ - first_);
  // In a full field that does not scroll the caret stands after the last cell: width 10 and caret
  // 10 give 9.
  return std::min(cell, width_ - 1);
}

// Leaves first_ as it was, so callers must scroll afterwards.
void EditBuffer::DeleteSelection() {
  const size_t start = SelectionStart();
  text_.erase(start, SelectionEnd() - start);
  caret_ = anchor_ = start;
}

void EditBuffer::MoveCaret(size_t pos, bool extend) {
  caret_ = pos;
  if (!extend) anchor_ = pos;
  ScrollToCaret();
}

void EditBuffer::ScrollToCaret() {
  const auto width = static_cast<size_t>(width_);
  // With width 10 and first_ 0, a caret at 12 sets first_ to 3 and lands in cell 9.
  if (caret_ < first_) first_ = caret_;
  // The caret after the last character needs a cell of its own.
  if (caret_ >= first_ + width) first_ = caret_ - width + 1;
  // Never leave empty cells at the right while text is hidden at the left.
  if (first_ > 0 && text_.size() + 1 - first_ < width) {
    // If that text then shrinks from 12 characters to 10, only 8 cells would be used, counting the
    // caret's, so first_ goes back to 11 - 10 = 1.
    first_ = text_.size() + 1 > width ? text_.size() + 1 - width : 0;
  }
  if (!autoScroll_) first_ = 0;
}

}  // namespace win
