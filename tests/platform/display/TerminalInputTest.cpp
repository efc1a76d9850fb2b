/*
 * Feeds raw terminal bytes to TerminalInput and compares the decoded events, as EventText lines,
 * with the expected ones. Time is a plain number handed to Feed and Next, so the cases about
 * waiting run without sleeping and hit exact deadlines. Most tests walk a table through DecodeAll,
 * which uses one moment for everything; those about split input, waiting and arrival times drive a
 * decoder of their own.
 */
#include "display/TerminalInput.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "EventText.h"

namespace display {
namespace {

// Feeds everything at one time and collects what decodes without waiting.
std::vector<std::string> DecodeAll(std::string_view bytes, uint32_t now = 1000) {
  // Each call has a fresh decoder, so no half sequence or held button leaks from one case into the
  // next. Since Feed and Next get the same now, input that needs the wait to run out yields
  // nothing here: a lone Esc would give an empty list.
  TerminalInput in;
  in.Feed(bytes, now);
  std::vector<std::string> out;
  while (auto ev = in.Next(now)) out.push_back(EventText(*ev));
  return out;
}

// The bytes are a view with a length, because a key can be the zero byte: Ctrl+Space is built with
// an explicit length of 1, where a plain literal would end at the zero and be empty. The views
// point at string literals, which outlive every test.
struct KeyCase {
  std::string_view bytes;
  const char* want;
};

// One complete key per sequence, as terminals (xterm, tmux, rxvt, the Linux
// console) send them.
constexpr KeyCase kKeys[] = {
    // Typed characters: vk of the US-keyboard key, ch in code page 1252.
    {"a", "key vk=41 ch=61 mods=-"},
    {"Z", "key vk=5A ch=5A mods=S"},
    {"7", "key vk=37 ch=37 mods=-"},
    {" ", "key vk=20 ch=20 mods=-"},
    {"!", "key vk=31 ch=21 mods=S"},
    {";", "key vk=BA ch=3B mods=-"},
    {"?", "key vk=BF ch=3F mods=S"},
    {"\\", "key vk=DC ch=5C mods=-"},
    {"\xc3\xa9", "key vk=00 ch=E9 mods=-"},      // e acute
    {"\xe2\x82\xac", "key vk=00 ch=80 mods=-"},  // euro sign
    {"\xc5\xb8", "key vk=00 ch=9F mods=-"},      // Y diaeresis
    {"\xc2\xa0", "key vk=00 ch=A0 mods=-"},      // no-break space
    // Editing keys; 8 and 127 are both Backspace, LF and CR both Enter.
    {"\r", "key vk=0D ch=0D mods=-"},
    {"\n", "key vk=0D ch=0D mods=-"},
    {"\t", "key vk=09 ch=09 mods=-"},
    {"\x7f", "key vk=08 ch=08 mods=-"},
    {"\x08", "key vk=08 ch=08 mods=-"},
    {"\x1b[Z", "key vk=09 ch=09 mods=S"},
    // Ctrl+letter keeps the control code, as the accelerator table expects.
    {"\x01", "key vk=41 ch=01 mods=C"},
    {"\x0b", "key vk=4B ch=0B mods=C"},
    {"\x0c", "key vk=4C ch=0C mods=C"},
    {"\x10", "key vk=50 ch=10 mods=C"},
    {"\x17", "key vk=57 ch=17 mods=C"},
    {"\x1a", "key vk=5A ch=1A mods=C"},
    {std::string_view("\0", 1), "key vk=20 ch=00 mods=C"},
    {"\x1d", "key vk=DD ch=1D mods=C"},
    // Alt as an Esc prefix.
    {"\x1b"
     "c",
     "key vk=43 ch=63 mods=A"},
    {"\x1b"
     "C",
     "key vk=43 ch=43 mods=SA"},
    {"\x1b"
     "1",
     "key vk=31 ch=31 mods=A"},
    {"\x1b\x0c", "key vk=4C ch=0C mods=CA"},
    {"\x1b\x7f", "key vk=08 ch=08 mods=A"},
    {"\x1b\r", "key vk=0D ch=0D mods=A"},
    // Cursor keys in normal and application mode.
    {"\x1b[A", "key vk=26 ch=00 mods=-"},
    {"\x1b[B", "key vk=28 ch=00 mods=-"},
    {"\x1b[C", "key vk=27 ch=00 mods=-"},
    {"\x1b[D", "key vk=25 ch=00 mods=-"},
    {"\x1bOA", "key vk=26 ch=00 mods=-"},
    {"\x1b[H", "key vk=24 ch=00 mods=-"},
    {"\x1b[F", "key vk=23 ch=00 mods=-"},
    {"\x1bOH", "key vk=24 ch=00 mods=-"},
    {"\x1bOF", "key vk=23 ch=00 mods=-"},
    {"\x1b[1~", "key vk=24 ch=00 mods=-"},
    {"\x1b[4~", "key vk=23 ch=00 mods=-"},
    {"\x1b[2~", "key vk=2D ch=00 mods=-"},
    {"\x1b[3~", "key vk=2E ch=00 mods=-"},
    {"\x1b[5~", "key vk=21 ch=00 mods=-"},
    {"\x1b[6~", "key vk=22 ch=00 mods=-"},
    // The modifier parameter: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift, 9 Meta.
    {"\x1b[1;5H", "key vk=24 ch=00 mods=C"},
    {"\x1b[1;5F", "key vk=23 ch=00 mods=C"},
    {"\x1b[1;2A", "key vk=26 ch=00 mods=S"},
    {"\x1b[1;3B", "key vk=28 ch=00 mods=A"},
    {"\x1b[1;6C", "key vk=27 ch=00 mods=SC"},
    {"\x1b[1;9D", "key vk=25 ch=00 mods=A"},
    {"\x1b[3;5~", "key vk=2E ch=00 mods=C"},
    {"\x1b[5;2~", "key vk=21 ch=00 mods=S"},
    {"\x1bO5D", "key vk=25 ch=00 mods=C"},
    // rxvt's forms.
    {"\x1b[a", "key vk=26 ch=00 mods=S"},
    {"\x1bOd", "key vk=25 ch=00 mods=C"},
    {"\x1b[2$", "key vk=2D ch=00 mods=S"},
    {"\x1b[3^", "key vk=2E ch=00 mods=C"},
    {"\x1b[7~", "key vk=24 ch=00 mods=-"},
    {"\x1b[8^", "key vk=23 ch=00 mods=C"},
    // Function keys.
    {"\x1bOP", "key vk=70 ch=00 mods=-"},
    {"\x1bOQ", "key vk=71 ch=00 mods=-"},
    {"\x1bOR", "key vk=72 ch=00 mods=-"},
    {"\x1bOS", "key vk=73 ch=00 mods=-"},
    {"\x1b[11~", "key vk=70 ch=00 mods=-"},
    {"\x1b[[A", "key vk=70 ch=00 mods=-"},
    {"\x1b[[E", "key vk=74 ch=00 mods=-"},
    {"\x1b[15~", "key vk=74 ch=00 mods=-"},
    {"\x1b[17~", "key vk=75 ch=00 mods=-"},
    {"\x1b[21~", "key vk=79 ch=00 mods=-"},
    {"\x1b[23~", "key vk=7A ch=00 mods=-"},
    {"\x1b[24~", "key vk=7B ch=00 mods=-"},
    {"\x1b[1;2P", "key vk=70 ch=00 mods=S"},
    {"\x1b[1;5R", "key vk=72 ch=00 mods=C"},
    {"\x1b[15;5~", "key vk=74 ch=00 mods=C"},
    // Keys named by code point (CSI u, modifyOtherKeys).
    {"\x1b[108;5u", "key vk=4C ch=0C mods=C"},
    {"\x1b[27;5;108~", "key vk=4C ch=0C mods=C"},
    {"\x1b[9;2u", "key vk=09 ch=09 mods=S"},
    // The keypad in application mode.
    {"\x1bOM", "key vk=0D ch=0D mods=-"},
    {"\x1bOp", "key vk=30 ch=30 mods=-"},
    {"\x1bOk", "key vk=BB ch=2B mods=S"},
};

TEST(TerminalInputTest, DecodesEachKeySequence) {
  for (const KeyCase& c : kKeys) {
    // Comparing the whole list, not just its first entry, also catches a sequence that decodes to
    // the right key and then leaves stray characters behind.
    std::vector<std::string> got = DecodeAll(c.bytes);
    EXPECT_EQ(got, std::vector<std::string>{c.want})
        << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(TerminalInputTest, SequencesSplitAtAnyPointDecodeTheSame) {
  for (const KeyCase& c : kKeys) {
    // Both parts are always non-empty: "\x1b[A" is cut after 1 and after 2 bytes, while a one-byte
    // key skips this loop altogether.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      TerminalInput in;
      std::vector<std::string> got;
      // Polling between the parts matters: the first part must give nothing yet. If "\x1b" alone
      // came out as Esc at this point, it would land in got and the comparison would fail.
      in.Feed(c.bytes.substr(0, cut), 1000);
      while (auto ev = in.Next(1000)) got.push_back(EventText(*ev));
      // The second part comes 10 ms later, which has to lie within the Esc wait, or the halves
      // would count as separate input.
      in.Feed(c.bytes.substr(cut), 1010);
      while (auto ev = in.Next(1010)) got.push_back(EventText(*ev));
      EXPECT_EQ(got, std::vector<std::string>{c.want})
          << "bytes: " << testing::PrintToString(c.bytes) << " split after " << cut;
    }
  }
}

// One run of bytes and the events it must give, in order. An empty want says the bytes produce no
// event at all.
struct StreamCase {
  const char* name;
  std::string_view bytes;
  std::vector<std::string> want;
};

TEST(TerminalInputTest, DecodesStreamsOfSeveralEvents) {
  // In the broken UTF-8 case, FF is dropped, "a" is kept, C3 lacks its second byte and is dropped
  // while the "(" after it still counts, and the encoded surrogate ED A0 80 and the overlong C0 AF
  // vanish before "b". The literals are split there because a hex escape takes in every hex digit
  // that follows: "\xff" directly before "a" would be read as one number.
  const StreamCase cases[] = {
      {"typed word", "ab", {"key vk=41 ch=61 mods=-", "key vk=42 ch=62 mods=-"}},
      {"two cursor keys", "\x1b[A\x1b[B", {"key vk=26 ch=00 mods=-", "key vk=28 ch=00 mods=-"}},
      {"two Escs, then a key", "\x1b\x1b[A", {"key vk=1B ch=1B mods=-", "key vk=26 ch=00 mods=-"}},
      {"characters outside the code page are refused",
       "\xe2\x82\xac\xe2\x9c\x93\xc3\xa9\xf0\x9f\x98\x80x",
       {"key vk=00 ch=80 mods=-", "key vk=00 ch=E9 mods=-", "key vk=58 ch=78 mods=-"}},
      {"C1 controls are refused", "\xc2\x85y", {"key vk=59 ch=79 mods=-"}},
      {"stray and broken UTF-8 is dropped, the rest kept",
       "\xff"
       "a\xc3(\xed\xa0\x80\xc0\xaf"
       "b",
       {"key vk=41 ch=61 mods=-", "key vk=39 ch=28 mods=S", "key vk=42 ch=62 mods=-"}},
      {"terminal replies are not keys", "\x1b[?1;2c\x1b[12;40R\x1b[I", {}},
      {"unknown sequence is skipped", "\x1b[99~x", {"key vk=58 ch=78 mods=-"}},
      {"broken sequence resyncs at the control byte", "\x1b[1\x03", {"key vk=43 ch=03 mods=C"}},
      {"click", "\x1b[<0;10;5M\x1b[<0;10;5m", {"press L 9,4 -", "release L 9,4 -"}},
      {"drag",
       "\x1b[<0;3;3M\x1b[<32;4;3M\x1b[<32;5;4M\x1b[<0;5;4m",
       {"press L 2,2 -", "move L 3,2 -", "move L 4,3 -", "release L 4,3 -"}},
  };
  for (const StreamCase& c : cases) {
    EXPECT_EQ(DecodeAll(c.bytes), c.want) << c.name;
  }
}

TEST(TerminalInputTest, DecodesSgrMouseReports) {
  // The first number adds up flags: the low two bits are the button, 4 is Shift, 8 Alt, 16 Ctrl,
  // 32 motion and 64 the wheel. So 20 is 16 + 4, the left button with Ctrl and Shift, and 80 is 64
  // + 16, wheel up with Ctrl. Final M is a press and m a release; positions count from 1 in
  // reports and from 0 in events. The legacy form adds 32 to each value: in "`+&" the bytes 96, 43
  // and 38 mean 64, column 11 and row 6, hence 10,5.
  const KeyCase cases[] = {
      {"\x1b[<0;10;5M", "press L 9,4 -"},
      {"\x1b[<0;10;5m", "release L 9,4 -"},
      {"\x1b[<1;3;3M", "press M 2,2 -"},
      {"\x1b[<2;1;1M", "press R 0,0 -"},
      {"\x1b[<2;1;1m", "release R 0,0 -"},
      {"\x1b[<32;11;5M", "move L 10,4 -"},
      {"\x1b[<34;11;5M", "move R 10,4 -"},
      {"\x1b[<35;20;7M", "move - 19,6 -"},
      {"\x1b[<64;5;6M", "wheel +1 4,5 -"},
      {"\x1b[<65;5;6M", "wheel -1 4,5 -"},
      {"\x1b[<4;2;2M", "press L 1,1 S"},
      {"\x1b[<8;2;2M", "press L 1,1 A"},
      {"\x1b[<16;2;2M", "press L 1,1 C"},
      {"\x1b[<20;2;2m", "release L 1,1 SC"},
      {"\x1b[<80;1;1M", "wheel +1 0,0 C"},
      {"\x1b[<48;7;8M", "move L 6,7 C"},
      {"\x1b[<0;300;120M", "press L 299,119 -"},
      // The legacy form of terminals without SGR reports.
      {"\x1b[M !!", "press L 0,0 -"},
      {"\x1b[M`+&", "wheel +1 10,5 -"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(DecodeAll(c.bytes), std::vector<std::string>{c.want})
        << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(TerminalInputTest, IgnoresMouseReportsItCannotPlace) {
  const std::string_view cases[] = {
      "\x1b[<66;1;1M",   // horizontal wheel
      "\x1b[<64;1;1m",   // wheel "release"
      "\x1b[<128;1;1M",  // extra buttons
      "\x1b[<0;0;5M",    // column 0 does not exist
      "\x1b[<0;5M",      // a coordinate missing
      "\x1b[<3;5;5M",    // a press of no button
  };
  for (std::string_view bytes : cases) {
    // The "q" proves that the report was consumed to its end. Without it, an empty result could
    // also mean a decoder still waiting for more bytes; with it, any leftover byte would show up
    // as an extra key.
    EXPECT_EQ(DecodeAll(std::string(bytes) + "q"),
              std::vector<std::string>{"key vk=51 ch=71 mods=-"})
        << "bytes: " << testing::PrintToString(bytes);
  }
}

TEST(TerminalInputTest, LegacyMouseReleaseNamesThePressedButton) {
  // A legacy release does not say which button went up: "#" is 35 - 32 = 3, no button. The R has
  // to come from the press before it, where the quote character is 34 - 32 = 2, so both reports
  // must go through the same decoder.
  EXPECT_EQ(DecodeAll("\x1b[M\"!!\x1b[M#!!"),
            (std::vector<std::string>{"press R 0,0 -", "release R 0,0 -"}));
}

TEST(TerminalInputTest, LoneEscWaitsThenIsEsc) {
  TerminalInput in;
  in.Feed("\x1b", 1000);
  EXPECT_FALSE(in.Next(1000));
  // The remaining wait is counted from the arrival of the Esc, not from the latest call: 40 ms
  // later it is 40 shorter.
  EXPECT_EQ(in.WaitMs(1000), static_cast<int>(TerminalInput::kEscWaitMs));
  EXPECT_EQ(in.WaitMs(1040), static_cast<int>(TerminalInput::kEscWaitMs) - 40);
  // These two calls pin the deadline: one millisecond before the full wait the Esc is still held,
  // and at exactly the full wait it is given out.
  EXPECT_FALSE(in.Next(1000 + TerminalInput::kEscWaitMs - 1));
  auto ev = in.Next(1000 + TerminalInput::kEscWaitMs);
  ASSERT_TRUE(ev);
  EXPECT_EQ(EventText(*ev), "key vk=1B ch=1B mods=-");
  // The event is stamped with the arrival of the byte, not with the moment the wait ran out.
  EXPECT_EQ(ev->timeMs, 1000u);
  EXPECT_FALSE(in.HasPending());
  // With nothing held there is no deadline to wait for, which WaitMs reports as -1.
  EXPECT_EQ(in.WaitMs(2000), -1);
}

// Input arriving in several reads at set times. Without polling in between, the decoder must tell
// an old Esc from a new key by the arrival times alone.
struct TimedCase {
  const char* name;
  std::vector<std::pair<std::string_view, uint32_t>> feeds;  // bytes and arrival time
  bool pollBetween;  // Next is called just before and after each arrival
  std::vector<std::string> want;
};

TEST(TerminalInputTest, EscPrefixDependsOnTiming) {
  // A time 40 ms past the end of the wait for an Esc that arrived at 1000.
  constexpr uint32_t kLate = 1000 + TerminalInput::kEscWaitMs + 40;
  const TimedCase cases[] = {
      {"Esc then a letter at once is Alt+letter",
       {{"\x1b", 1000}, {"x", 1020}},
       true,
       {"key vk=58 ch=78 mods=A"}},
      {"Esc then a letter late is Esc and the letter",
       {{"\x1b", 1000}, {"x", kLate}},
       true,
       {"key vk=1B ch=1B mods=-", "key vk=58 ch=78 mods=-"}},
      {"late letter is not Alt even when nobody asked in between",
       {{"\x1b", 1000}, {"x", kLate}},
       false,
       {"key vk=1B ch=1B mods=-", "key vk=58 ch=78 mods=-"}},
      {"late sequence tail is not joined to an old Esc",
       {{"\x1b", 1000}, {"[A", kLate}},
       false,
       {"key vk=1B ch=1B mods=-", "key vk=DB ch=5B mods=-", "key vk=41 ch=41 mods=S"}},
      {"Esc [ alone is Alt+[", {{"\x1b[", 1000}}, true, {"key vk=DB ch=5B mods=A"}},
      {"a cut-off sequence is dropped, the next key kept",
       {{"\x1b[1;5", 1000}, {"a", kLate}},
       true,
       {"key vk=41 ch=61 mods=-"}},
      {"a cut-off character is dropped",
       {{"\xe2\x82", 1000}, {"b", kLate}},
       true,
       {"key vk=42 ch=62 mods=-"}},
      {"a mouse report in two reads",
       {{"\x1b[<0;1", 1000}, {"0;5M", 1005}},
       true,
       {"press L 9,4 -"}},
  };
  for (const TimedCase& c : cases) {
    TerminalInput in;
    std::vector<std::string> got;
    // Takes events until the decoder has none to give at this time, adding them to the case's list
    // across all its reads.
    auto drain = [&](uint32_t now) {
      while (auto ev = in.Next(now)) got.push_back(EventText(*ev));
    };
    uint32_t t = 0;
    for (auto [bytes, at] : c.feeds) {
      // Polling at the arrival time but before Feed lets an expired wait end first, as in a
      // program that wakes up on the timeout and only then reads the new bytes.
      if (c.pollBetween) drain(at);
      in.Feed(bytes, at);
      if (c.pollBetween) drain(at);
      t = at;
    }
    // The last read gets its full wait too, so whatever is still held is settled: "\x1b[" fed at
    // 1000 becomes Alt+[ only here, and a sequence cut short is given up.
    drain(t + TerminalInput::kEscWaitMs);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_FALSE(in.HasPending()) << c.name;
  }
}

TEST(TerminalInputTest, EventsCarryTheirArrivalTime) {
  TerminalInput in;
  in.Feed("\x1b[<0;2;2M", 5000);
  in.Feed("\x1b[<0;2;2m", 5120);
  // Both events are taken at 5200, yet the time expected below is 5120: it comes from Feed, not
  // from Next.
  auto press = in.Next(5200);
  auto release = in.Next(5200);
  // Stops the test if either event is absent, since the lines after it dereference them.
  ASSERT_TRUE(press && release);
  // Both were read before the first Next: they share the later arrival.
  EXPECT_EQ(release->timeMs, 5120u);
  // Here the decoder is emptied before the second Feed, so each event keeps the time of its own
  // read. A caller that needs exact times has to call Next until it is empty before feeding more.
  TerminalInput again;
  again.Feed("\x1b[<0;2;2M", 5000);
  auto first = again.Next(5000);
  again.Feed("\x1b[<0;2;2m", 5120);
  auto second = again.Next(5120);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->timeMs, 5000u);
  EXPECT_EQ(second->timeMs, 5120u);
}

}  // namespace
}  // namespace display
