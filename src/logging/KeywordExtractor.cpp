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

// The reports of a table refusing what its Find did not find: its index
// contradicts itself.
void ReportRefusedKeyword(const catalogue::KeywordTable& keywords) {
  store::ReportError(keywords.IndexFileTitle() + " is damaged: its \"Name\" index refuses " +
                     keywords.Name + ", which it does not hold.");
}

void ReportRefusedXref(const catalogue::XrefTable& xrefs) {
  store::ReportError(xrefs.IndexFileTitle() + " is damaged: its \"Key - File\" index refuses " +
                     "a pair it does not hold.");
}

// Every word start walks both tables with Find, and Add when Find does not
// answer 0: what the files are compared against.
store::Status AddWithoutMemo(catalogue::ControlTable& settings) {
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  // A keyword that was not stored is neither counted nor linked: the store
  // has reported why. The number goes into the buffer before the lookup: a
  // record found replaces it, a miss leaves it.
  keywords.KeyNo = settings.NextKeyNo;
  if (keywords.Find() != store::kOk) {
    const store::Status s = keywords.Add();
    if (s != store::kOk) {
      if (s == store::kRefusedDuplicate) ReportRefusedKeyword(keywords);
      return s;
    }
    ++Counters.KeywordsAdded;
    settings.NextKeyNo = AdvanceNumber(settings.NextKeyNo, 1);
  }
  catalogue::XrefTable& xrefs = *TheXrefTable;
  xrefs.FileNo = TheFileInfoTable->FileNo;
  xrefs.KeyNo = keywords.KeyNo;
  if (xrefs.Find() == store::kOk) return store::kOk;
  const store::Status s = xrefs.Add();
  if (s != store::kOk) {
    if (s == store::kRefusedDuplicate) ReportRefusedXref(xrefs);
    return s;
  }
  ++Counters.XrefsAdded;
  return store::kOk;
}

// The same files, with the memo in front of the tables: a word the file in
// hand met before costs one lookup in the memo's per-file half; a keyword
// met before in this run skips KEYWORD; the rest takes one descent per
// table (FindOrAdd), XREF's from the leaf the keyword's last pair went to
// when the index can use it. What the memo does not know is remembered once
// found or stored (never after a refused Add).
store::Status AddWithMemo(catalogue::ControlTable& settings, const ScanMemo::Name& name) {
  ScanMemo& memo = TheScanMemo();
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  catalogue::XrefTable& xrefs = *TheXrefTable;
  const int32_t fileNo = TheFileInfoTable->FileNo;
  if (memo.Linked(name, fileNo, keywords.ChangeMark(), xrefs.ChangeMark())) return store::kOk;

  ScanMemo::FillField(name, keywords.Name);
  int32_t keyNo = 0;
  if (memo.FindKeyword(name, keywords.ChangeMark(), keyNo)) {
    keywords.KeyNo = keyNo;
  } else {
    keywords.KeyNo = settings.NextKeyNo;
    bool added = false;
    if (const store::Status s = keywords.FindOrAdd(added); s != store::kOk) {
      if (s == store::kRefusedDuplicate) ReportRefusedKeyword(keywords);
      return s;
    }
    if (added) {
      ++Counters.KeywordsAdded;
      settings.NextKeyNo = AdvanceNumber(settings.NextKeyNo, 1);
    }
    memo.RememberKeyword(name, keywords.ChangeMark(), keywords.KeyNo);
  }

  xrefs.FileNo = fileNo;
  xrefs.KeyNo = keywords.KeyNo;
  int32_t leaf = memo.LeafOf(xrefs.KeyNo, xrefs.ChangeMark());
  bool added = false;
  if (const store::Status s = xrefs.FindOrAdd(added, leaf); s != store::kOk) {
    if (s == store::kRefusedDuplicate) ReportRefusedXref(xrefs);
    return s;
  }
  if (added) ++Counters.XrefsAdded;
  memo.RememberLeaf(xrefs.KeyNo, xrefs.ChangeMark(), leaf);
  memo.RememberLink(name, fileNo, keywords.ChangeMark(), xrefs.ChangeMark());
  return store::kOk;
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
  // The Name field: the word, zeros behind it.
  char field[sizeof catalogue::KeywordTable::Name] = {};
  std::memcpy(field, text, static_cast<size_t>(n));
  if (ScanMemoEnabled()) return AddWithMemo(settings, ScanMemo::NameOf(field));
  std::memcpy(TheKeywordTable->Name, field, sizeof field);
  return AddWithoutMemo(settings);
}

ContentsRead ScanFileContents(ScanView& view, std::FILE* file) {
  return ScanFileContents(view, file, KeywordCharSet(TheControlTable->KeywordChars));
}

namespace {

// The word starts of a line with the memo: the keyword of each (when long
// enough), pumping after each, as AddKeywordForFile does it. The memo's
// entries for the words ahead are asked of the processor while the one in
// hand is worked on, so their cache misses overlap; what is asked ahead
// changes nothing.
bool AddWordsWithMemo(const LineText& line) {
  struct Word {
    ScanMemo::Name name;
    bool keyword;
  };
  Word words[LineText::kMaxRawLength / 2 + 1];
  size_t count = 0;
  catalogue::ControlTable& settings = *TheControlTable;
  const size_t minimum = settings.MinKeyLength < 0 ? 0 : static_cast<size_t>(settings.MinKeyLength);
  line.ForEachWordStart([&](size_t at) {
    const size_t n = line.WordLength(at, kMaxKeywordLength);
    Word& word = words[count++];
    word.keyword = n >= minimum;
    if (word.keyword) {
      uint64_t head;
      uint16_t tail;
      line.NameWords(at, n, head, tail);
      word.name = ScanMemo::NameOf(head, tail);
    }
    return true;
  });
  const ScanMemo& memo = TheScanMemo();
  for (size_t k = 0; k < count; ++k) {
    if (words[k].keyword) memo.Prefetch(words[k].name);
  }
  // The next word that will need XREF (not linked to the file yet) has its
  // hinted leaf asked for while the words before it are worked on.
  const catalogue::XrefTable& xrefs = *TheXrefTable;
  size_t ahead = 0;
  for (size_t k = 0; k < count; ++k) {
    if (ahead <= k) {
      const int32_t fileNo = TheFileInfoTable->FileNo;
      const uint64_t keywordMark = TheKeywordTable->ChangeMark();
      for (ahead = k + 1; ahead < count; ++ahead) {
        if (!words[ahead].keyword) continue;
        const ScanMemo::Ahead a =
            memo.LookAhead(words[ahead].name, fileNo, keywordMark, xrefs.ChangeMark());
        if (a.linked) continue;
        if (a.leaf >= 0) xrefs.PrefetchLeaf(a.leaf);
        break;
      }
    }
    if (words[k].keyword && AddWithMemo(settings, words[k].name) != store::kOk) return false;
    services::PumpMessages();
  }
  return true;
}

}  // namespace

ContentsRead ScanFileContents(ScanView& view, std::FILE* file, const KeywordCharSet& chars) {
  LineReader reader(file);
  LineText line(chars);
  uint64_t nextPump = kPumpBytes;
  for (std::string_view raw; !(raw = reader.NextLine(kLineReadSize - 1)).empty();) {
    const int32_t xrefsBefore = Counters.XrefsAdded;
    const int32_t keywordsBefore = Counters.KeywordsAdded;
    line.Set(raw);
    const bool stored = ScanMemoEnabled() ? AddWordsWithMemo(line)
                                          : line.ForEachWordStart([&](size_t at) {
                                              if (AddKeywordForFile(line.Text() + at, chars) !=
                                                  store::kOk) {
                                                return false;
                                              }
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
