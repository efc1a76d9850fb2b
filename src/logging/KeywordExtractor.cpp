#include "logging/KeywordExtractor.h"

#include <cstring>

#include "dos/CharSet.h"
#include "logging/LineReader.h"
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

KeywordCharSet::KeywordCharSet(const char* keywordChars) {
  const size_t n = strnlen(keywordChars, sizeof TheControlTable->KeywordChars);
  for (size_t i = 0; i < n; ++i) member_[static_cast<unsigned char>(keywordChars[i])] = true;
  member_[0] = false;
}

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
  } else if (keywords.Find() == store::kOk) {
    memo.RememberKeyword(keywords.Name, keywords.ChangeMark(), keywords.KeyNo);
  } else {
    // A keyword that was not stored is neither counted nor linked: the store
    // has reported why (a refusal here, after Find missed it, is a name
    // index that contradicts itself).
    keywords.KeyNo = settings.NextKeyNo;
    if (const store::Status added = keywords.Add(); added != store::kOk) {
      if (added == store::kRefusedDuplicate) {
        store::ReportError(keywords.IndexFileTitle() + " is damaged: its \"Name\" index refuses " +
                           keywords.Name + ", which it does not hold.");
      }
      return added;
    }
    ++Counters.KeywordsAdded;
    settings.NextKeyNo = AdvanceNumber(settings.NextKeyNo, 1);
    memo.RememberKeyword(keywords.Name, keywords.ChangeMark(), keywords.KeyNo);
  }

  catalogue::XrefTable& xrefs = *TheXrefTable;
  xrefs.FileNo = TheFileInfoTable->FileNo;
  xrefs.KeyNo = keywords.KeyNo;
  if (useMemo && memo.Linked(xrefs.FileNo, xrefs.KeyNo, xrefs.ChangeMark())) return store::kOk;
  if (xrefs.Find() == store::kOk) {
    memo.RememberLink(xrefs.FileNo, xrefs.KeyNo, xrefs.ChangeMark());
    return store::kOk;
  }
  if (const store::Status added = xrefs.Add(); added != store::kOk) {
    if (added == store::kRefusedDuplicate) {
      store::ReportError(xrefs.IndexFileTitle() +
                         " is damaged: its \"Key - File\" index refuses a " +
                         "pair it does not hold.");
    }
    return added;
  }
  ++Counters.XrefsAdded;
  memo.RememberLink(xrefs.FileNo, xrefs.KeyNo, xrefs.ChangeMark());
  return store::kOk;
}

ContentsRead ScanFileContents(ScanView& view, std::FILE* file) {
  return ScanFileContents(view, file, KeywordCharSet(TheControlTable->KeywordChars));
}

ContentsRead ScanFileContents(ScanView& view, std::FILE* file, const KeywordCharSet& chars) {
  LineReader reader(file);
  char line[kLineBufferSize];
  uint64_t nextPump = kPumpBytes;
  while (reader.ReadLine(line, kLineReadSize) != nullptr) {
    const int32_t xrefsBefore = Counters.XrefsAdded;
    const int32_t keywordsBefore = Counters.KeywordsAdded;
    dos::OemToAnsi(line, line);
    dos::AnsiUpper(line);
    bool inWord = false;
    for (const char* p = line; *p != '\0'; ++p) {
      const bool member = chars.Contains(static_cast<unsigned char>(*p));
      if (member && !inWord) {
        if (AddKeywordForFile(p, chars) != store::kOk) return ContentsRead::kStoreFailed;
        services::PumpMessages();
      }
      inWord = member;
    }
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
