// Everything of the window system core in one include: program code says
//   #include "win/Windows.h"
//   using namespace win;
// The dialog, menu and MDI modules have headers of their own beside these.
#pragma once

#include "win/DosServices.h"
#include "win/DragDrop.h"
#include "win/Gdi.h"
#include "win/Kernel.h"
#include "win/MenuBarHandler.h"
#include "win/Messages.h"
#include "win/Resources.h"
#include "win/Styles.h"
#include "win/Types.h"
#include "win/User.h"
#include "win/WindowSystem.h"
