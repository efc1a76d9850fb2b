// A headless window system with the program's resources registered, for
// the resource tests.
#pragma once

#include <gtest/gtest.h>

#include "display/HeadlessDisplay.h"
#include "resources/Resources.h"
#include "win/Automation.h"
#include "win/Windows.h"

namespace resources::testing {

class ResourceTest : public ::testing::Test {
 protected:
  ResourceTest() : display_(120, 40), system_(display_), automation_(system_, display_) {
    RegisterResources();
  }

  display::HeadlessDisplay display_;
  win::WindowSystem system_;
  win::Automation automation_;
};

}  // namespace resources::testing
