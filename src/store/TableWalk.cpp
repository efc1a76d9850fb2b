// Table's side of a walk along the leaves of its current index: putting the
// table where NextKey leaves it, and deleting a walked record.
#include "store/Table.h"

namespace store {

Status Table::SettleWalk(int32_t leaf, int16_t cursor, int32_t hops, RecordNo current) {
  if (!HasIndex()) return kFailed;
  IndexFile& index = *indexes_[current_index_];
  const Status s = index.WalkedTo(leaf, cursor, hops);
  SetCurrentRecord(s == kOk ? current : kNone);
  return s == kOk ? kOk : CheckIndex(index);
}

// Delete's steps in Delete's order; only the index search and removal may
// be done in place. Wherever Delete would stop or search, the index is
// first put where the walk is, as Delete would find it.
Status Table::DeleteWalked(RecordNo r, int32_t leaf, int16_t position, int32_t hops,
                           bool& inPlace) {
  inPlace = false;
  const auto settle = [&] { (void)SettleWalk(leaf, position, hops, r); };
  if (!usable_ || !IsOpen() || !HasIndex() || r == kNone) {
    settle();
    SetCurrentRecord(r);
    return Delete();
  }
  SetCurrentRecord(r);
  if (const Status s = MarkIndexesDirty(); s != kOk) {
    settle();
    return Reported(*indexes_[0], s);
  }
  NewChangeMark();
  if (const Status s = LoadRecord(r); s != kOk) {
    settle();
    return s;
  }
  bool removed = false;
  if (indexes_.size() == 1 && current_index_ == 0) {
    IndexFile& index = *indexes_[0];
    const Status s = index.RemoveWalked(KeyFor(0), r, leaf, position, removed);
    if (s != kOk) {
      // The leaf as DeleteCurrent's failed write leaves it in memory.
      (void)SettleWalk(leaf, static_cast<int16_t>(removed ? position - 1 : position), 0, r);
      return Reported(index, s);
    }
  }
  if (removed) {
    inPlace = true;
  } else {
    settle();
    if (const Status s = RemoveKeys(kPhysicalOrder); s != kOk) return s;
  }
  SetCurrentRecord(r);
  if (const Status s = Free(); s != kOk) return Reported(*this, s);
  return kOk;
}

}  // namespace store
