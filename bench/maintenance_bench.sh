#!/usr/bin/env bash
# Times the maintenance routines (purge with nothing to erase, purge after
# 10% of the files were deleted, Check Indexes, Rebuild Indexes of all three
# tables) on the catalogue that logging the small benchmark corpus builds,
# against `find` over the same tree and SQLite's integrity_check and REINDEX
# on a copy of the same three tables (bench/maintenance_bench).
#
#   bench/maintenance_bench.sh [CORPUS_DIR]   (default ~/.cache/ferrow-corpus)
# The tree is a copy of CORPUS_DIR/small in a folder of our own (hard links
# where the file system allows, so the shared corpus is never changed: only
# links in the copy are removed); catalogue and copy go at the end. The
# corpus is made by make_corpus.sh (in the shared bench folder, or
# FERROW_CORPUS_SCRIPT) when it is missing.
set -euo pipefail
# shellcheck source=bench/corpus.sh
. "$(dirname "$0")/corpus.sh"

build_sqlite_bench maintenance_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -al "$small" "$work/tree" 2>/dev/null || { rm -rf "$work/tree"; cp -a "$small" "$work/tree"; }
"$root/build/release/bin/maintenance_bench" "$work/tree" "$work"
