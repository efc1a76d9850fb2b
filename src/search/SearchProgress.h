// What a keyword or wildcard search needs of whoever shows its progress: a
// line of text, a chance for the user to act between steps, a cancel request
// to look at, and the end of the display when the search returns.
//
// The program's progress dialog (FindingFilesDialog) implements it with the
// message pump and its Cancel button; a front end without windows supplies
// its own. The search never owns the object; it must outlive the search.
#pragma once

namespace search {

class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  // Forgets any earlier cancel request; the search calls it first.
  virtual void ClearCancel() = 0;
  // Shows text as the current step.
  virtual void SetText(const char* text) = 0;
  // Lets waiting input be handled (the dialog pumps messages here).
  virtual void Pump() = 0;
  // True once the user asked the search to stop.
  virtual bool CancelRequested() const = 0;
  // The search is over (ended, cancelled or never started); the search
  // calls it once on every return and does not touch the object afterwards.
  virtual void Close() = 0;
};

}  // namespace search
