// Where an index rebuild puts a record whose key another record holds.
//
// A rebuild never changes the data file on its own: a duplicate key met
// while rebuilding is a fatal error, and every later start meets it again.
// A repair tool installs a sink; the rebuild then hands it each such record
// (loaded in the table's buffer, the current record), and once the sink has
// kept it elsewhere the record is taken out of the data file and the
// rebuild goes on. The first record in slot order keeps its key. The sink
// is not owned here and must outlive its installation.
#pragma once

#include "store/Status.h"

namespace store {

class Table;

class DuplicateSink {
 public:
  virtual ~DuplicateSink() = default;
  // The record in table's buffer repeats a key of index indexNo. kOk when
  // it has been kept, so it may leave the data file; anything else stops
  // the rebuild as a fatal error.
  virtual Status SetAside(Table& table, int16_t indexNo) = 0;
};

// The installed sink, or nullptr (the default).
DuplicateSink* InstalledDuplicateSink();
void SetDuplicateSink(DuplicateSink* sink);

}  // namespace store
