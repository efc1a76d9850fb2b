// Micro-benchmark of cutting a file to scan into lines and word starts: the
// block reader with the one-pass conversion against the plain way (a byte at
// a time into the line buffer, OemToAnsi and AnsiUpper over it, a walk for
// word starts), each beside the reference of reading every byte of the same
// file in blocks. The file is FERROW_LINE_BENCH_FILE, or else 16 MB of made-up
// text (words, numbers, punctuation, some UTF-8, lines of 0 to 120 bytes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "dos/CharSet.h"
#include "logging/KeywordCharSet.h"
#include "logging/LineReader.h"
#include "logging/LineText.h"

namespace {

const char* kDefaultChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_1234567890";

std::string MadeUpText(size_t size) {
  static const char* words[] = {"the",    "file",   "keyword",     "count",        "int",
                                "return", "struct", "const",       "1993",         "FILE_NAME",
                                "value",  "std",    "caf\xC3\xA9", "na\xC3\xAFve", "international",
                                "x",      "of"};
  static const char* gaps[] = {" ", " ", " ", ", ", "(", ") ", " = ", "; ", "::", "->", "\t"};
  std::mt19937 rng(7);
  std::string text;
  size_t lineEnd = rng() % 120;
  while (text.size() < size) {
    text += words[rng() % std::size(words)];
    text += gaps[rng() % std::size(gaps)];
    if (text.size() >= lineEnd) {
      text += '\n';
      lineEnd = text.size() + rng() % 120;
    }
  }
  return text;
}

// A temporary file with the bench text, made once.
std::FILE* BenchFile() {
  static std::FILE* file = [] {
    std::FILE* f = std::tmpfile();
    if (const char* path = std::getenv("FERROW_LINE_BENCH_FILE")) {
      std::FILE* in = std::fopen(path, "rb");
      if (in == nullptr) {
        std::perror(path);
        std::exit(2);
      }
      char block[1 << 16];
      for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) std::fwrite(block, 1, n, f);
      std::fclose(in);
    } else {
      const std::string text = MadeUpText(16 << 20);
      std::fwrite(text.data(), 1, text.size(), f);
    }
    std::fflush(f);
    return f;
  }();
  std::rewind(file);
  return file;
}

long FileSize() {
  std::FILE* f = BenchFile();
  std::fseek(f, 0, SEEK_END);
  return std::ftell(f);
}

// The reference: every byte read in 64 KB blocks and looked at once.
void BM_ReadEveryByte(benchmark::State& state) {
  static char block[1 << 16];
  for (auto _ : state) {
    std::FILE* f = BenchFile();
    unsigned sum = 0;
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) {
      for (size_t i = 0; i < n; ++i) sum += static_cast<unsigned char>(block[i]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_ReadEveryByte)->Unit(benchmark::kMillisecond);

void BM_LinesAndWordStarts(benchmark::State& state) {
  const logging::KeywordCharSet chars(kDefaultChars);
  for (auto _ : state) {
    std::FILE* f = BenchFile();
    logging::LineReader reader(f);
    logging::LineText line(chars);
    size_t starts = 0;
    for (std::string_view raw; !(raw = reader.NextLine(logging::kLineReadSize - 1)).empty();) {
      line.Set(raw);
      line.ForEachWordStart([&](size_t at) {
        starts += static_cast<unsigned char>(line.Text()[at]);
        return true;
      });
    }
    benchmark::DoNotOptimize(starts);
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_LinesAndWordStarts)->Unit(benchmark::kMillisecond);

// The plain way, as the scan did it before: the file read in 64 KB blocks
// and copied into the line buffer a byte at a time.
void BM_LinesAndWordStartsByteAtATime(benchmark::State& state) {
  const logging::KeywordCharSet chars(kDefaultChars);
  static unsigned char ahead[1 << 16];
  for (auto _ : state) {
    std::FILE* f = BenchFile();
    size_t pos = 0, end = 0;
    size_t starts = 0;
    char line[logging::kLineBufferSize];
    for (;;) {
      size_t count = 0;
      while (count < logging::kLineReadSize - 1) {
        if (pos == end) {
          pos = 0;
          end = std::fread(ahead, 1, sizeof ahead, f);
          if (end == 0) break;
        }
        const unsigned char c = ahead[pos++];
        line[count++] = static_cast<char>(c);
        if (c == '\n' || c == '\0') break;
      }
      if (count == 0) break;
      line[count] = '\0';
      dos::OemToAnsi(line, line);
      dos::AnsiUpper(line);
      bool inWord = false;
      for (const char* p = line; *p != '\0'; ++p) {
        const bool member = chars.Contains(static_cast<unsigned char>(*p));
        if (member && !inWord) starts += static_cast<unsigned char>(*p);
        inWord = member;
      }
    }
    benchmark::DoNotOptimize(starts);
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_LinesAndWordStartsByteAtATime)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
