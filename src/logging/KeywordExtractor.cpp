#include "logging/KeywordExtractor.h"

#include <cstring>

#include "logging/LineReader.h"
#include "logging/LineText.h"
#include "logging/NumberSequence.h"
#include "logging/ScanCounters.h"
#include "logging/ScanMemo.h"
#include "services/AppState.h"
#include "store/ErrorReporter.h"

namespace logging {

using services::TheControlTable;
using services::TheFileInfoTable;
using services::TheKeywordTable;
using services::TheXrefTable;

namespace {

// Find, and Add when Find does not answer 0: as two calls, or (fast) as the
// table's FindOrAdd, which writes the same files with one descent.
store::Status FindElseAdd(store::Table& table, bool fast, bool& added) {
  if (fast) return table.FindOrAdd(added);
  added = false;
  if (table.Find() == store::kOk) return store::kOk;
  const store::Status stored = table.Add();
  added = stored == store::kOk;
  return stored;
}

}  // namespace

store::Status AddKeywordForFile(const char* text) {
  return AddKeywordForFile(text, KeywordCharSet(TheControlTable->KeywordChars));
}

store::Status AddKeywordForFile(const char* text, const KeywordCharSet& chars) {
  int n = 0;
  while (n < kMaxKeywordLength && chars.Contains(static_cast<unsigned char>(text[n]))) ++n;
  catalogue::ControlTable& settings = *TheControlTable;
  if (n < settings.MinKeyLength) return store::kOk;

  // A word met before in this run costs a lookup in the memo; what the memo
  // does not know is looked up in the tables, and remembered once found or
  // stored (never after a refused Add).
  const bool useMemo = ScanMemoEnabled();
  ScanMemo& memo = TheScanMemo();
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  std::memset(keywords.Name, 0, sizeof keywords.Name);
  std::memcpy(keywords.Name, text, static_cast<size_t>(n));
  int32_t keyNo = 0;
  if (useMemo && memo.FindKeyword(keywords.Name, keywords.ChangeMark(), keyNo)) {
    keywords.KeyNo = keyNo;
  } else {
    // A keyword that was not stored is neither counted nor linked: the store
    // has reported why (a refusal here, after Find missed it, is a name
    // index that contradicts itself). The number goes into the buffer
    // before the lookup: a record found replaces it, a miss leaves it.
    keywords.KeyNo = settings.NextKeyNo;
    bool added = false;
    const store::Status s = FindElseAdd(keywords, useMemo, added);
    if (s != store::kOk) {
      if (s == store::kRefusedDuplicate) {
        store::ReportError(keywords.IndexFileTitle() + " is damaged: its \"Name\" index refuses " +
                           keywords.Name + ", which it does not hold.");
      }
      return s;
    }
    if (added) {
      ++Counters.KeywordsAdded;
      settings.NextKeyNo = AdvanceNumber(settings.NextKeyNo, 1);
    }
    memo.RememberKeyword(keywords.Name, keywords.ChangeMark(), keywords.KeyNo);
  }

  catalogue::XrefTable& xrefs = *TheXrefTable;
  xrefs.FileNo = TheFileInfoTable->FileNo;
  xrefs.KeyNo = keywords.KeyNo;
  if (useMemo && memo.Linked(xrefs.FileNo, xrefs.KeyNo, xrefs.ChangeMark())) return store::kOk;
  bool added = false;
  if (const store::Status s = FindElseAdd(xrefs, useMemo, added); s != store::kOk) {
    if (s == store::kRefusedDuplicate) {
      store::ReportError(xrefs.IndexFileTitle() +
                         " is damaged: its \"Key - File\" index refuses a " +
                         "pair it does not hold.");
    }
    return s;
  }
  if (added) ++Counters.XrefsAdded;
  memo.RememberLink(xrefs.FileNo, xrefs.KeyNo, xrefs.ChangeMark());
  return store::kOk;
}

ContentsRead ScanFileContents(ScanView& view, std::FILE* file) {
  return ScanFileContents(view, file, KeywordCharSet(TheControlTable->KeywordChars));
}

ContentsRead ScanFileContents(ScanView& view, std::FILE* file, const KeywordCharSet& chars) {
  LineReader reader(file);
  LineText line(chars);
  uint64_t nextPump = kPumpBytes;
  for (std::string_view raw; !(raw = reader.NextLine(kLineReadSize - 1)).empty();) {
    const int32_t xrefsBefore = Counters.XrefsAdded;
    const int32_t keywordsBefore = Counters.KeywordsAdded;
    line.Set(raw);
    const bool stored = line.ForEachWordStart([&](size_t at) {
      if (AddKeywordForFile(line.Text() + at, chars) != store::kOk) return false;
      services::PumpMessages();
      return true;
    });
    if (!stored) return ContentsRead::kStoreFailed;
    if (Counters.XrefsAdded != xrefsBefore) ShowNumber(view, kFieldXrefsAdded, Counters.XrefsAdded);
    if (Counters.KeywordsAdded != keywordsBefore) {
      ShowNumber(view, kFieldKeywordsAdded, Counters.KeywordsAdded);
    }
    if (reader.Consumed() >= nextPump) {
      nextPump = (reader.Consumed() / kPumpBytes + 1) * kPumpBytes;
      services::PumpMessages();
      if (view.Cancelled()) return ContentsRead::kCancelled;
    }
  }
  return reader.ReadFailed() ? ContentsRead::kReadFailed : ContentsRead::kToTheEnd;
}

}  // namespace logging
