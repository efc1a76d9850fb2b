#include "maintenance/RunIndexCheck.h"

#include <cstdio>
#include <functional>

#include "resources/Ids.h"
#include "services/AppState.h"
#include "store/ReadCache.h"

namespace maintenance {

namespace {

// LoadText's buffer is shared; texts used together are copied first.
struct Text {
  explicit Text(int id) { std::snprintf(chars, sizeof chars, "%s", services::LoadText(id)); }
  char chars[80];  // LoadText gives at most 78 characters
};

// Counts the table's records in its current order. The progress text is
// shown at every multiple of 100, and Cancel is honoured only there.
// Returns false when cancelled (after selecting index 0).
bool CountingLoop(store::Table& table, IndexCheckView& view, int32_t& count,
                  const std::function<void(int32_t)>& showProgress) {
  table.Rewind();
  count = 0;
  while (table.Next() == store::kOk) {
    view.Pump();
    if (count % 100 == 0) {
      showProgress(count);
      if (view.Cancelled) {
        (void)table.SelectIndexNo(0);
        return false;
      }
    }
    ++count;
  }
  return true;
}

void ShowVerdict(IndexCheckView& view, int field, int32_t records, int verdictText) {
  const Text recordsText(resources::kStrRecords);
  const Text verdict(verdictText);
  char line[200];
  std::snprintf(line, sizeof line, "%ld %s, %s", static_cast<long>(records), recordsText.chars,
                verdict.chars);
  view.ShowField(field, line);
}

struct CheckedTable {
  store::Table* table;
  int field;
  int checkingText;
};

}  // namespace

IndexCheckOutcome RunIndexCheck(IndexCheckView& view) {
  // Every record is read once in slot order and once per index.
  const store::ReadCacheScope pages;
  IndexCheckOutcome outcome;
  view.Cancelled = 0;
  view.ShowField(kCheckFieldStatus, services::LoadText(resources::kStrCountingRecords));
  const CheckedTable tables[3] = {
      {services::TheFileInfoTable.get(), kCheckFieldFileInfo, resources::kStrCheckingFileInfo},
      {services::TheXrefTable.get(), kCheckFieldXref, resources::kStrCheckingXref},
      {services::TheKeywordTable.get(), kCheckFieldKeyword, resources::kStrCheckingKeyword},
  };
  const Text recordsText(resources::kStrRecords);
  char line[200];

  auto finish = [&](bool cancelled) {
    outcome.cancelled = cancelled;
    view.ShowField(kCheckFieldStatus, services::LoadText(resources::kStrComplete));
    view.ShowFinished();
    return outcome;
  };

  // Record counts, in slot order.
  for (int t = 0; t < 3; ++t) {
    store::Table& table = *tables[t].table;
    (void)table.SelectIndexNo(store::Table::kPhysicalOrder);
    auto showCount = [&](int32_t n) {
      std::snprintf(line, sizeof line, "%ld %s", static_cast<long>(n), recordsText.chars);
      view.ShowField(tables[t].field, line);
    };
    int32_t n = 0;
    if (!CountingLoop(table, view, n, showCount)) return finish(true);
    showCount(n);
    (void)table.SelectIndexNo(0);
    outcome.tables[t].records = n;
    outcome.tables[t].counted = true;
  }

  // FILEINFO's two indexes; the first one that falls short ends the walk.
  {
    store::Table& files = *tables[0].table;
    const Text checking(tables[0].checkingText);
    const int32_t records = outcome.tables[0].records;
    int32_t n = records;
    for (int16_t i = 0; i < files.IndexCount(); ++i) {
      (void)files.SelectIndexNo(i);
      auto showProgress = [&](int32_t count) {
        std::snprintf(line, sizeof line, "%s %d (%ld %s)", checking.chars, i,
                      static_cast<long>(count), recordsText.chars);
        view.ShowField(kCheckFieldStatus, line);
      };
      if (!CountingLoop(files, view, n, showProgress)) return finish(true);
      if (n != records) {
        ShowVerdict(view, tables[0].field, records, resources::kStrIndexesCorrupt);
        break;
      }
    }
    outcome.tables[0].walked = true;
    outcome.tables[0].indexOk = n == records;
    if (n == records) ShowVerdict(view, tables[0].field, records, resources::kStrIndexesOk);
    (void)files.SelectIndexNo(0);
  }

  // XREF and KEYWORD, each with its one index (selected by the count).
  for (int t = 1; t < 3; ++t) {
    store::Table& table = *tables[t].table;
    const Text checking(tables[t].checkingText);
    auto showProgress = [&](int32_t count) {
      std::snprintf(line, sizeof line, "%s (%ld %s)", checking.chars, static_cast<long>(count),
                    recordsText.chars);
      view.ShowField(kCheckFieldStatus, line);
    };
    int32_t n = 0;
    if (!CountingLoop(table, view, n, showProgress)) return finish(true);
    const int32_t records = outcome.tables[t].records;
    outcome.tables[t].walked = true;
    outcome.tables[t].indexOk = n == records;
    ShowVerdict(view, tables[t].field, records,
                n == records ? resources::kStrIndexOk : resources::kStrIndexCorrupt);
  }
  return finish(false);
}

}  // namespace maintenance
