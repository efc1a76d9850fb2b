// Dialog templates of the application shell: the two setup dialogs
// ("GENERAL_SETUP", "FILE_SPECS") and the About box ("ABOUT").
//
// The setup dialogs keep the dialog-unit positions and sizes of their
// fields and buttons as designed. Their labels are widened where a text
// would not fit the fixed-pitch cells, so that it reads in full beside its
// field. Each function returns a fresh template value; the caller owns it.
#pragma once

#include "win/DialogTemplate.h"

namespace resources {

win::DialogTemplate GeneralSetupTemplate();
win::DialogTemplate FileSpecsTemplate();
win::DialogTemplate AboutTemplate();

// Where FILE_SPECS puts its 36 boxes, in dialog units: box 101 + i stands in
// column i % 6 and row i / 6.
inline constexpr int kSpecsColumnsX[6] = {12, 39, 66, 93, 120, 147};
inline constexpr int kSpecsRowsY[6] = {19, 37, 55, 73, 91, 109};
inline constexpr int kSpecsBoxWidth = 21;
inline constexpr int kSpecsBoxHeight = 12;

}  // namespace resources
