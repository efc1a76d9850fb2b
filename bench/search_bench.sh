#!/usr/bin/env bash
# Times the keyword and wildcard searches on the catalogue that logging the
# small benchmark corpus builds, against SQLite FTS5 over the same (keyword,
# file) pairs and a plain scan of the same file names (bench/search_bench).
#
#   bench/search_bench.sh [CORPUS_DIR]   (default ~/.cache/ferrow-corpus)
# The catalogue is made in a folder of its own, removed at the end unless
# FERROW_SEARCH_BENCH_WORK names one to keep (and reuse on the next run).
# The corpus is made by make_corpus.sh (in the shared bench folder, or
# FERROW_CORPUS_SCRIPT) when it is missing.
set -euo pipefail
# shellcheck source=bench/corpus.sh
. "$(dirname "$0")/corpus.sh"

build_sqlite_bench search_bench
if [ -n "${FERROW_SEARCH_BENCH_WORK:-}" ]; then
  work=$FERROW_SEARCH_BENCH_WORK
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
"$root/build/release/bin/search_bench" "$small" "$work"
