// Character sets: inside the program all text is code page 1252 (the "ANSI"
// set). File contents come in as UTF-8 or as code page 437 (the DOS "OEM"
// set) and are turned into it by OemToAnsi; the terminal shows code page 1252
// as UTF-8 and turns typed UTF-8 back.
//
// Everything here works on caller-owned buffers from static tables: nothing
// allocates except the string helpers, which append to the caller's string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dos {

// The byte that stands for a character cp1252 lacks, both for a valid UTF-8
// sequence without a cp1252 character and for a cp437 character without one.
// It is not a letter or a digit, so it never joins a keyword.
constexpr char kNoAnsiChar = '?';

// The Unicode character a code page 1252 byte stands for. The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) give U+FFFD.
char32_t AnsiToUnicode(unsigned char c);

// The code page 1252 byte of a Unicode character; false when cp1252 lacks it.
bool UnicodeToAnsi(char32_t cp, unsigned char* out);

// Decodes one well-formed UTF-8 sequence at the start of s (no overlong forms,
// no surrogates, nothing above U+10FFFF). Returns the bytes it takes, or 0
// when s does not start with a complete valid sequence.
size_t DecodeUtf8(std::string_view s, char32_t* cp);

// Encodes cp into out (room for 4 bytes); returns the byte count, 0 for a
// value that is not a Unicode scalar.
size_t EncodeUtf8(char32_t cp, char* out);

// Turns NUL-terminated file text into code page 1252; src and dst may be the
// same buffer. Valid UTF-8 sequences become their cp1252 character (or
// kNoAnsiChar); every other byte is read as code page 437. Bytes below 0x80
// stay as they are. The output is never longer than the input.
void OemToAnsi(const char* src, char* dst);

// Upper-cases a NUL-terminated code page 1252 text in place and returns it.
char* AnsiUpper(char* text);
// Upper case of one cp1252 byte (a-z, the accented letters, s/z/oe caron
// pairs and y diaeresis; sharp s and micro sign stay).
unsigned char AnsiUpperChar(unsigned char c);

// Appends the UTF-8 form of cp1252 text to out.
void AnsiToUtf8(std::string_view ansi, std::string* out);

// Appends the cp1252 form of UTF-8 text to out. Returns false, appending
// nothing, when the text is not valid UTF-8 or holds a character cp1252 lacks.
bool Utf8ToAnsi(std::string_view utf8, std::string* out);

}  // namespace dos
