/*
 * Writes one error line to err, prefixed with the tool's name.
 */
#include <ostream>

#include "ferrowdb/Commands.h"

namespace ferrowdb {

void Complain(std::ostream& err, const std::string& text) {
  err << "ferrowdb: " << text << "\n";
}

}  // namespace ferrowdb
