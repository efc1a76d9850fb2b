// Response tables: a table declared beside a window class maps a message id
// or a command id to a member function of that class.
//
//   class Viewer : public owl::TWindow {
//     void WMSize(owl::TMessage& msg);
//     void CmTile(owl::TMessage& msg);
//     OWL_RESPONSE_TABLE(Viewer, owl::TWindow);
//   };
//   // Viewer.cpp
//   const owl::TResponseTable<Viewer> Viewer::Responses = {
//       {owl::kOnMessage, win::WM_SIZE, &Viewer::WMSize},
//       {owl::kOnCommand, 24336, &Viewer::CmTile},
//   };
//
// A window looks a message up in its own class's table first, then in its
// base class's, and so on; with no entry anywhere the message goes to the
// window's default procedure. Command entries match WM_COMMAND by its id
// (menus, accelerators and control notifications alike); message entries
// match every other message by number. The tables are static and own
// nothing.
#pragma once

#include <initializer_list>
#include <vector>

#include "owl/Message.h"
#include "win/Messages.h"

namespace owl {

enum ResponseKind { kOnMessage, kOnCommand };

template <class T>
class TResponseTable {
 public:
  using Handler = void (T::*)(TMessage&);
  struct Entry {
    ResponseKind kind;
    win::UINT id;
    Handler handler;
  };

  TResponseTable(std::initializer_list<Entry> entries) : entries_(entries) {}

  // Calls the entry for msg on target; false when the table has none.
  bool Dispatch(T& target, TMessage& msg) const {
    const bool command = msg.Message == win::WM_COMMAND;
    const win::UINT id = command ? msg.Id() : msg.Message;
    for (const Entry& entry : entries_) {
      if ((entry.kind == kOnCommand) == command && entry.id == id) {
        (target.*entry.handler)(msg);
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace owl

// Declares a class's response table and chains it to its base's. Place it in
// the class body; the table itself is defined in the .cpp as shown above.
#define OWL_RESPONSE_TABLE(Class, Base)                                   \
  static const ::owl::TResponseTable<Class> Responses;                    \
  bool DispatchResponse(::owl::TMessage& msg) override {                  \
    return Responses.Dispatch(*this, msg) || Base::DispatchResponse(msg); \
  }
