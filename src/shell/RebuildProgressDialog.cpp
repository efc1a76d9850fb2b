/*
 * Shows a rebuild's progress in a dialog window that the framework owns and frees, while this
 * object keeps only a plain pointer to it. Open makes the window and fills in the names, Show
 * updates the count, and Close lets go of the window. Either side may go first, so each clears its
 * pointer to the other.
 */
#include "shell/RebuildProgressDialog.h"

#include <memory>
#include <string>

#include "owl/Application.h"
#include "resources/Ids.h"
#include "services/AppState.h"
#include "win/Dialog.h"

namespace shell {

// The dialog window. A rebuild cannot be stopped, so Esc and the close box
// leave it up; it tells its owner when the framework frees it.
class RebuildProgressDialog::Window : public owl::TDialog {
 public:
  Window(owl::TWindowsObject* parent, RebuildProgressDialog* owner)
      : TDialog(parent, kResourceName), owner_(owner) {}
  ~Window() override {
    // Reached with an owner only when the window is freed without Close; the comparison keeps it
    // from clearing a pointer to another window.
    if (owner_ != nullptr && owner_->dialog_ == this) owner_->dialog_ = nullptr;
  }
  void Cancel(owl::TMessage&) override {}
  void Release() { owner_ = nullptr; }

 private:
  RebuildProgressDialog* owner_;
};

owl::TDialog* RebuildProgressDialog::Dialog() const {
  return dialog_;
}

RebuildProgressDialog::~RebuildProgressDialog() {
  Close();
}

void RebuildProgressDialog::Open(std::string_view indexFileTitle, std::string_view indexName) {
  Close();
  owl::TApplication* app = owl::TApplication::Current();
  if (app == nullptr) return;
  owl::TWindowsObject* owner =
      app->MainWindow && app->MainWindow->HWindow ? app->MainWindow.get() : nullptr;
  dialog_ = app->MakeWindow(std::make_unique<Window>(owner, this));
  if (dialog_ == nullptr) return;
  // A string_view need not end in a NUL, which SetDlgItemText relies on, hence the copies.
  const std::string title(indexFileTitle);
  const std::string name(indexName);
  win::SetDlgItemText(dialog_->HWindow, resources::kRebuildIndexFile, title.c_str());
  win::SetDlgItemText(dialog_->HWindow, resources::kRebuildIndexName, name.c_str());
  win::ShowWindow(dialog_->HWindow, win::SW_SHOWNORMAL);
}

void RebuildProgressDialog::Show(int32_t recordsProcessed) {
  if (dialog_ == nullptr || dialog_->HWindow == nullptr) return;
  const std::string count = std::to_string(recordsProcessed);
  win::SetDlgItemText(dialog_->HWindow, resources::kRebuildIndexCount, count.c_str());
  // Handlers run by the pump may close the dialog, so dialog_ must be tested again before any use
  // after this.
  services::PumpMessages();
}

void RebuildProgressDialog::Close() {
  if (dialog_ == nullptr) return;
  Window* dialog = dialog_;
  dialog_ = nullptr;
  dialog->Release();
  // The framework frees the object at its next safe point.
  dialog->ShutDownWindow();
}

}  // namespace shell
