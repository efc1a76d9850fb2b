// The one way a command opens its modeless progress dialog: the dialog is
// made through the application as a child of the frame it is given and then
// shown. From then on the frame owns it (MakeWindow); the caller keeps only
// the returned pointer, valid until the dialog is closed.
#pragma once

#include <memory>
#include <utility>

#include "owl/Application.h"
#include "win/Windows.h"

namespace services {

// Makes a Dialog(frame, args...) and shows it; null without an application
// or when its window could not be made (nothing is constructed without an
// application).
template <class Dialog, class... Args>
Dialog* OpenModelessDialog(owl::TWindowsObject* frame, Args&&... args) {
  owl::TApplication* app = owl::TApplication::Current();
  if (app == nullptr) return nullptr;
  Dialog* dialog = app->MakeWindow(std::make_unique<Dialog>(frame, std::forward<Args>(args)...));
  if (dialog != nullptr) win::ShowWindow(dialog->HWindow, win::SW_SHOW);
  return dialog;
}

}  // namespace services
