#include "logging/LineText.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dos/CharSet.h"

namespace logging {
namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Converts the byte at raw[*i] (0x80 or above) and what belongs to it and
// moves *i past them: a lead byte with continuation bytes after it may start
// a UTF-8 sequence; what does not decode is read alone, as OemToAnsi does.
unsigned char ConvertHigh(std::string_view raw, size_t* i, const unsigned char* single) {
  const auto* in = reinterpret_cast<const unsigned char*>(raw.data()) + *i;
  const size_t left = raw.size() - *i;
  const unsigned char c = in[0];
  if (c >= 0xC2 && c <= 0xF4) {
    size_t avail = 1;
    while (avail < 4 && avail < left && IsContinuation(in[avail])) ++avail;
    char32_t cp;
    const size_t taken = avail > 1 ? dos::DecodeUtf8(raw.substr(*i, avail), &cp) : 0;
    if (taken > 0) {
      *i += taken;
      unsigned char ansi = static_cast<unsigned char>(dos::kNoAnsiChar);
      dos::UnicodeToAnsi(cp, &ansi);
      return dos::AnsiUpperChar(ansi);
    }
  }
  *i += 1;
  return single[c];
}

}  // namespace

LineText::LineText(const KeywordCharSet& chars) {
  // A byte that is not part of a valid UTF-8 sequence is what OemToAnsi
  // makes of it alone (a lead byte followed by the end of the text is
  // alone), then upper case. The same for every line of every file.
  static const std::array<unsigned char, 256> kAlone = [] {
    std::array<unsigned char, 256> convert{};
    for (int c = 0; c < 256; ++c) {
      char alone[2] = {static_cast<char>(c), '\0'};
      dos::OemToAnsi(alone, alone);
      convert[c] = dos::AnsiUpperChar(static_cast<unsigned char>(alone[0]));
    }
    return convert;
  }();
  std::memcpy(convert_, kAlone.data(), sizeof convert_);
  for (int c = 0; c < 256; ++c)
    isMember_[c] = chars.Contains(static_cast<unsigned char>(c)) ? 1 : 0;
  for (int c = 0; c < 256; ++c) convertedIsMember_[c] = isMember_[convert_[c]];
  bool upperOnly = true;
  for (int c = 1; c < 0x80; ++c) {
    const int upper = c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
    upperOnly = upperOnly && convert_[c] == upper;
  }
  int runs = 0;
  for (int c = 1; c < 0x80 && runs <= kMaxRuns; ++c) {
    if (!isMember_[c] || (c > 1 && isMember_[c - 1])) continue;
    int last = c;
    while (last + 1 < 0x80 && isMember_[last + 1]) ++last;
    if (runs < kMaxRuns) {
      run_first_[runs] = static_cast<unsigned char>(c);
      run_last_[runs] = static_cast<unsigned char>(last);
    }
    ++runs;
  }
#if defined(__SSE2__)
  wide_ = upperOnly && runs <= kMaxRuns;
#else
  wide_ = false;
#endif
  runs_ = runs;
  for (int r = 0; r < runs && r < kMaxRuns; ++r) {
    std::memset(run_below_[r], run_first_[r] - 1, 16);
    std::memset(run_top_[r], run_last_[r], 16);
  }
}

__attribute__((always_inline)) inline bool LineText::SetSixteen(const unsigned char* in,
                                                                size_t count, size_t out,
                                                                uint64_t& bits) {
#if !defined(__SSE2__)
  (void)in;
  (void)count;
  (void)out;
  (void)bits;
  return false;
#else
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i zero = _mm_setzero_si128();
  // A byte above 0x7F has its sign bit set; a NUL compares equal to zero.
  const int counted = static_cast<int>((uint32_t{1} << count) - 1);
  if ((_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, zero))) & counted) != 0) return false;
  const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                      _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
  const __m128i upper = _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A')));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text_ + out), upper);
  __m128i member = zero;
  for (int r = 0; r < runs_; ++r) {
    // Every byte here is below 0x80, so the signed compares order them:
    // in the run when above first - 1 and not above last.
    const __m128i below = _mm_load_si128(reinterpret_cast<const __m128i*>(run_below_[r]));
    const __m128i top = _mm_load_si128(reinterpret_cast<const __m128i*>(run_top_[r]));
    member = _mm_or_si128(
        member, _mm_andnot_si128(_mm_cmpgt_epi8(upper, top), _mm_cmpgt_epi8(upper, below)));
  }
  bits = static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(member) & counted));
  return true;
#endif
}

void LineText::Set(std::string_view raw, size_t readablePast) {
  assert(raw.size() <= kMaxRawLength);
  const auto* in = reinterpret_cast<const unsigned char*>(raw.data());
  const size_t n = raw.size();
  size_t i = 0;
  size_t out = 0;
  // A word starts at a keyword character after a byte that is not one (or
  // at the start of the line): bit k of member is text_[64 * word + k]
  // being one, before the last bit of the word before.
  uint64_t member = 0;
  uint64_t before = 0;
  auto flush = [&](size_t word) {
    member_[word] = member;
    starts_[word] = member & ~((member << 1) | before);
    before = member >> 63;
    member = 0;
  };
  while (i < n) {
    // Sixteen at a time, or the rest of the line when the bytes after it
    // may be read, as long as their bits stay in one word.
    const size_t count = std::min<size_t>(n - i, 16);
    uint64_t sixteen;
    if (wide_ && (count == 16 || n - i + readablePast >= 16) && out % 64 + count <= 64 &&
        SetSixteen(in + i, count, out, sixteen)) {
      member |= sixteen << (out % 64);
      i += count;
      out += count;
      if (out % 64 == 0) flush(out / 64 - 1);
      continue;
    }
    // Eight plain ASCII bytes (none 0 or above 0x7F) at a time, as long as
    // their bits stay in one word.
    if (n - i >= 8 && out % 64 <= 56) {
      uint64_t eight;
      std::memcpy(&eight, in + i, sizeof eight);
      constexpr uint64_t kOnes = 0x0101010101010101ull;
      constexpr uint64_t kHighs = 0x8080808080808080ull;
      if (((eight | ((eight - kOnes) & ~eight)) & kHighs) == 0) {
        uint64_t bits = 0;
        for (size_t k = 0; k < 8; ++k) {
          text_[out + k] = convert_[in[i + k]];
          bits |= static_cast<uint64_t>(convertedIsMember_[in[i + k]]) << k;
        }
        member |= bits << (out % 64);
        i += 8;
        out += 8;
        if (out % 64 == 0) flush(out / 64 - 1);
        continue;
      }
    }
    const unsigned char c = in[i];
    uint64_t bit;
    if (c < 0x80) {
      if (c == 0) break;
      text_[out] = convert_[c];
      bit = convertedIsMember_[c];
      ++i;
    } else {
      const unsigned char converted = ConvertHigh(raw, &i, convert_);
      text_[out] = converted;
      bit = isMember_[converted];
    }
    member |= bit << (out % 64);
    ++out;
    if (out % 64 == 0) flush(out / 64 - 1);
  }
  text_[out] = 0;
  length_ = out;
  for (size_t word = out / 64; word < kStartWords; ++word) flush(word);
}

void LineText::KeywordStarts(size_t minimum, size_t limit, uint64_t (&bits)[kStartWords]) const {
  static_assert(kStartWords == 4);
  if (minimum > limit || limit == 0) {
    bits[0] = bits[1] = bits[2] = bits[3] = 0;
    return;
  }
  // Bit k of run: the keyword characters from k on number at least `have`.
  // Each step doubles that at most: a run of have from k and one from
  // k + step (step <= have) make one of have + step.
  uint64_t r0 = member_[0], r1 = member_[1], r2 = member_[2], r3 = member_[3];
  for (size_t have = 1; have < minimum;) {
    const size_t step = std::min(std::min(have, minimum - have), size_t{63});
    const size_t back = 64 - step;
    r0 &= (r0 >> step) | (r1 << back);
    r1 &= (r1 >> step) | (r2 << back);
    r2 &= (r2 >> step) | (r3 << back);
    r3 &= r3 >> step;
    have += step;
  }
  bits[0] = starts_[0] & r0;
  bits[1] = starts_[1] & r1;
  bits[2] = starts_[2] & r2;
  bits[3] = starts_[3] & r3;
}

}  // namespace logging
