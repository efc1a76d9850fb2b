// Dialog templates of logging and searching: the scan's progress
// ("SEARCH_FILES"), the keyword and wildcard search dialogs, the search
// progress ("FINDING_FILES"), the list queries' wait box ("PLEASE_WAIT")
// and the File Maintenance dialog ("FILE_MAINT").
//
// Each function returns a fresh template value; the caller owns it.
#pragma once

#include "win/DialogTemplate.h"

namespace resources {

win::DialogTemplate SearchFilesTemplate();
win::DialogTemplate KeySearchTemplate();
win::DialogTemplate FindingFilesTemplate();
win::DialogTemplate WildcardSearchTemplate();
win::DialogTemplate PleaseWaitTemplate();
win::DialogTemplate FileMaintTemplate();

}  // namespace resources
