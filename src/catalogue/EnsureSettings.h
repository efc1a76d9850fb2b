// Start-up step that makes sure the settings record exists.
//
// Leaves the settings record loaded in the CONTROL table's buffer: the
// stored one when there is one, else a new record with the defaults, added
// to the table. The caller owns the table; nothing is kept.
#pragma once

namespace catalogue {

class ControlTable;

void EnsureSettings(ControlTable& control);

}  // namespace catalogue
