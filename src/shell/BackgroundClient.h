// The main frame's MDI client: the area below the toolbar in which result
// windows open, its background tiled with the bitmap "BACKGROUND".
//
// The frame owns the client object. The client owns its bitmap: loaded when
// the object is made, deleted with it.
#pragma once

#include "owl/MDIClient.h"
#include "win/Gdi.h"

namespace shell {

class BackgroundClient : public owl::TMDIClient {
 public:
  static constexpr const char* kBackgroundName = "BACKGROUND";

  explicit BackgroundClient(owl::TMDIFrame* parent);
  ~BackgroundClient() override;

  win::HBITMAP Background = nullptr;

 protected:
  // Covers the client with whole copies of the bitmap, row by row from the
  // top-left corner; the window clips the last row and column.
  void WMEraseBkgnd(owl::TMessage& msg);

  OWL_RESPONSE_TABLE(BackgroundClient, owl::TMDIClient)
};

}  // namespace shell
