#include "logging/KeywordExtractor.h"

#include <cstring>

#include "logging/LineReader.h"
#include "logging/LineText.h"
#include "logging/LineWords.h"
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
// found or stored (never after a refused Add). keyNoFound: the number the
// memo's keyword half gave for name under KEYWORD's mark now, when the scan
// asked it ahead.
store::Status AddWithMemo(catalogue::ControlTable& settings, const ScanMemo::Name& name,
                          const int32_t* keyNoFound = nullptr) {
  ScanMemo& memo = TheScanMemo();
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  catalogue::XrefTable& xrefs = *TheXrefTable;
  const int32_t fileNo = TheFileInfoTable->FileNo;
  if (memo.Linked(name, fileNo, keywords.ChangeMark(), xrefs.ChangeMark())) return store::kOk;

  ScanMemo::FillField(name, keywords.Name);
  int32_t keyNo = 0;
  if (keyNoFound != nullptr) {
    keywords.KeyNo = *keyNoFound;
  } else if (memo.FindKeyword(name, keywords.ChangeMark(), keyNo)) {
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

// The Adds and pumps of a line, in the plain loop's order: pump r comes
// after word start r, and a keyword's Add before the pump of its start.
// While the line is FilledUnder the scan's context, the keywords linked when
// it was filled need nothing, so only the others are added, and the pumps
// in between are made in one step where the window system would let them
// go at once (TakeQuietPumps), each one that would look made itself. A pump
// that looks may dispatch a command that changes KEYWORD or XREF (a
// keyword renamed, say): from the next start on, every keyword then goes
// to AddWithMemo, which asks the memo and the tables as they are now. False
// when an Add failed (reported).
template <typename MakeContext>
bool WorkLine(catalogue::ControlTable& settings, const LineWords& line,
              const MakeContext& context) {
  size_t made = 0;  // pumps made for the line
  bool trusted = line.FilledUnder(context());
  // Pumps up to (not including) number upTo; false, with made past the
  // pump that found it, when the line stopped being trusted there.
  const auto pumpTo = [&](size_t upTo) {
    while (made < upTo) {
      made += static_cast<size_t>(services::TakeQuietPumps(static_cast<int32_t>(upTo - made)));
      if (made == upTo) break;
      services::PumpMessages();
      ++made;
      if (trusted && !line.FilledUnder(context())) {
        trusted = false;
        return false;
      }
    }
    return true;
  };
  if (trusted) {
    for (size_t i = 0; i < line.OpenCount(); ++i) {
      const LineWords::Word& word = line.At(line.OpenAt(i));
      if (!pumpTo(line.RankOf(word))) break;
      if (AddWithMemo(settings, word.name, word.keyFound ? &word.keyNo : nullptr) != store::kOk) {
        return false;
      }
    }
    if (trusted && pumpTo(line.Starts())) return true;
  }
  for (size_t k = 0; k < line.Count(); ++k) {
    const LineWords::Word& word = line.At(k);
    const size_t rank = line.RankOf(word);
    if (rank < made) continue;
    pumpTo(rank);
    if (AddWithMemo(settings, word.name) != store::kOk) return false;
  }
  pumpTo(line.Starts());
  return true;
}

// After a line: the counters it changed shown, messages pumped at every
// kPumpBytes of the file; false when the view was cancelled there.
bool AfterLine(ScanView& view, uint64_t consumed, uint64_t& nextPump, int32_t xrefsBefore,
               int32_t keywordsBefore) {
  if (Counters.XrefsAdded != xrefsBefore) ShowNumber(view, kFieldXrefsAdded, Counters.XrefsAdded);
  if (Counters.KeywordsAdded != keywordsBefore) {
    ShowNumber(view, kFieldKeywordsAdded, Counters.KeywordsAdded);
  }
  if (consumed >= nextPump) {
    nextPump = (consumed / kPumpBytes + 1) * kPumpBytes;
    services::PumpMessages();
    if (view.Cancelled()) return false;
  }
  return true;
}

ContentsRead ScanWithoutMemo(ScanView& view, LineReader& reader, const KeywordCharSet& chars) {
  LineText line(chars);
  uint64_t nextPump = kPumpBytes;
  for (std::string_view raw; !(raw = reader.NextLine(kLineReadSize - 1)).empty();) {
    const int32_t xrefsBefore = Counters.XrefsAdded;
    const int32_t keywordsBefore = Counters.KeywordsAdded;
    line.Set(raw, LineReader::kReadablePast);
    const bool stored = line.ForEachWordStart([&](size_t at) {
      if (AddKeywordForFile(line.Text() + at, chars) != store::kOk) return false;
      services::PumpMessages();
      return true;
    });
    if (!stored) return ContentsRead::kStoreFailed;
    if (!AfterLine(view, reader.Consumed(), nextPump, xrefsBefore, keywordsBefore)) {
      return ContentsRead::kCancelled;
    }
  }
  return reader.ReadFailed() ? ContentsRead::kReadFailed : ContentsRead::kToTheEnd;
}

// The same steps with the memo, a few lines read ahead so that each can
// take its step of the work ahead (LineWords) while the one in hand is
// worked on. The lines, their words, the order of the calls and the pump
// and Cancel points are those of the plain loop: each line's pump point
// goes by what had been read up to its end.
ContentsRead ScanWithMemo(ScanView& view, LineReader& reader, const KeywordCharSet& chars) {
  // The line in hand, and the lines ahead of it: the next one asks for its
  // leaves, the one after that finds its leaf hints, the one after that its
  // keywords, and the last one read was filled.
  constexpr size_t kRing = 5;
  LineText text(chars);
  LineWords words[kRing];
  uint64_t consumed[kRing] = {};
  catalogue::ControlTable& settings = *TheControlTable;
  const ScanMemo& memo = TheScanMemo();
  const auto context = [&] {
    return LineWords::Context{&memo, TheXrefTable.get(), TheFileInfoTable->FileNo,
                              TheKeywordTable->ChangeMark(), TheXrefTable->ChangeMark()};
  };
  // The ring's slot k places after slot at.
  const auto after = [](size_t at, size_t k) { return at + k < kRing ? at + k : at + k - kRing; };
  size_t read = 0;  // lines read into the ring; line n is in slot n % kRing
  size_t next = 0;  // the slot of line read
  bool ended = false;
  const auto readLine = [&] {
    const std::string_view raw = ended ? std::string_view() : reader.NextLine(kLineReadSize - 1);
    if (raw.empty()) {
      ended = true;
      return;
    }
    const size_t slot = next;
    ++read;
    next = after(next, 1);
    text.Set(raw, LineReader::kReadablePast);
    consumed[slot] = reader.Consumed();
    const size_t minimum =
        settings.MinKeyLength < 0 ? 0 : static_cast<size_t>(settings.MinKeyLength);
    words[slot].Fill(text, minimum, kMaxKeywordLength, context());
  };
  while (read < kRing - 1 && !ended) readLine();
  uint64_t nextPump = kPumpBytes;
  for (size_t n = 0, at = 0; n < read; ++n, at = after(at, 1)) {
    readLine();
    // Most lines have no word left for a step.
    if (n + 1 < read && words[after(at, 1)].AnyAhead()) words[after(at, 1)].AskForLeaves();
    if (n + 2 < read && words[after(at, 2)].AnyAhead()) words[after(at, 2)].FindLeaves();
    if (n + 3 < read && words[after(at, 3)].AnyAhead()) words[after(at, 3)].FindKeywords();
    const int32_t xrefsBefore = Counters.XrefsAdded;
    const int32_t keywordsBefore = Counters.KeywordsAdded;
    if (!WorkLine(settings, words[at], context)) return ContentsRead::kStoreFailed;
    if (!AfterLine(view, consumed[at], nextPump, xrefsBefore, keywordsBefore)) {
      return ContentsRead::kCancelled;
    }
  }
  return reader.ReadFailed() ? ContentsRead::kReadFailed : ContentsRead::kToTheEnd;
}

}  // namespace

ContentsRead ScanFileContents(ScanView& view, std::FILE* file, const KeywordCharSet& chars) {
  LineReader reader(file);
  return ScanFileContents(view, reader, chars);
}

ContentsRead ScanFileContents(ScanView& view, LineReader& reader, const KeywordCharSet& chars) {
  return ScanMemoEnabled() ? ScanWithMemo(view, reader, chars)
                           : ScanWithoutMemo(view, reader, chars);
}

}  // namespace logging
