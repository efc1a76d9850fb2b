// The 3-D control library's calls: registrations counted per instance, the
// automatic subclassing only for a registered instance, and dialogs that
// look and answer the same with it as without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "win/Ctl3d.h"
#include "win/Kernel.h"

namespace win::testing {
namespace {

// Adds nothing to DialogTest; it gives these tests a suite of their own.
class Ctl3dTest : public DialogTest {};

TEST_F(Ctl3dTest, RegistrationsAreCountedPerInstance) {
  HINSTANCE program = GetModuleHandle(nullptr);
  // A made-up handle that stands for an instance which never registers.
  HINSTANCE other = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x7777));
  enum Call { kRegister, kAutoSubclass, kUnregister };
  struct Step {
    const char* what;
    Call call;
    HINSTANCE instance;
    BOOL result;
    BOOL enabledAfter;
  };
  // The steps share one running count, so their order matters: the program's registrations go 0,
  // 0, 0, 1, 1, 1, 2, 1, 0, 0. The other instance is turned away while the library stays enabled,
  // because the program is still registered. The count ends at zero, so nothing is left over for
  // the next test.
  const Step steps[] = {
      {"subclassing before registering", kAutoSubclass, program, FALSE, FALSE},
      {"leaving before registering", kUnregister, program, FALSE, FALSE},
      {"no instance", kRegister, nullptr, FALSE, FALSE},
      {"register", kRegister, program, TRUE, TRUE},
      {"subclass", kAutoSubclass, program, TRUE, TRUE},
      {"another instance is not registered", kAutoSubclass, other, FALSE, TRUE},
      {"register again", kRegister, program, TRUE, TRUE},
      {"leave once: one registration left", kUnregister, program, TRUE, TRUE},
      {"leave the last time", kUnregister, program, TRUE, FALSE},
      {"once more than registered", kUnregister, program, FALSE, FALSE},
  };
  for (const Step& s : steps) {
    BOOL result = FALSE;
    switch (s.call) {
      case kRegister:
        result = Ctl3dRegister(s.instance);
        break;
      case kAutoSubclass:
        result = Ctl3dAutoSubclass(s.instance);
        break;
      case kUnregister:
        result = Ctl3dUnregister(s.instance);
        break;
    }
    EXPECT_EQ(result, s.result) << s.what;
    // The enabled state is checked apart from the result, since a call can fail and still leave
    // the library enabled.
    EXPECT_EQ(Ctl3dEnabled(), s.enabledAfter) << s.what;
  }
}

TEST_F(Ctl3dTest, DialogsLookAndAnswerTheSameWhenSubclassed) {
  const DialogTemplate t = MakeDialog("CTL3D_DIALOG", 40 * 4, 8 * 8,
                                      {
                                          LText("&Name:", -1, 4, 1 * 8, 6 * 4, 8),
                                          EditText(101, 8 * 4, 1 * 8, 10 * 4, 8),
                                          AutoCheckBox("&Check", 102, 4, 3 * 8, 10 * 4, 8),
                                          DefPushButton("OK", IDOK, 4, 6 * 8, 8 * 4, 8),
                                          PushButton("Cancel", IDCANCEL, 12 * 4, 6 * 8, 40, 8),
                                      });
  // The typing and the reading are separate steps, so the dialog handles and paints the letters
  // before the screen is copied. Enter then presses the default OK button and ends the dialog.
  auto run = [&](std::string* screen) {
    Recorder r;
    return RunModal(t, &r,
                    {[&](HWND) { automation_.Type("abc"); },
                     [&](HWND) {
                       *screen = automation_.ScreenText();
                       automation_.Key(VK_RETURN);
                     }});
  };
  std::string plain, subclassed;
  // The plain run has to come before the registration, or there would be nothing to compare with.
  EXPECT_EQ(run(&plain), IDOK);
  HINSTANCE program = GetModuleHandle(nullptr);
  // Asserted, because without the subclassing the second run would be another plain one and the
  // comparison would prove nothing.
  ASSERT_TRUE(Ctl3dRegister(program));
  ASSERT_TRUE(Ctl3dAutoSubclass(program));
  EXPECT_EQ(run(&subclassed), IDOK);
  EXPECT_TRUE(Ctl3dUnregister(program));
  EXPECT_EQ(subclassed, plain);
  // Two screens without the typed text would also be equal, so this makes sure that the dialog was
  // really on them.
  EXPECT_NE(plain.find("abc"), std::string::npos) << plain;
}

}  // namespace
}  // namespace win::testing
