#!/usr/bin/env bash
# Logs the small benchmark corpus with bench/log_bench and measures, in the
# same run and on the same files, the three references it is compared to:
#   find     find -type f -printf '%s %T@ %p' over the tree (listing cost)
#   read     reading every byte of every file
#   tokcount a plain tokenizer putting every word into hash sets
#
#   bench/log_bench.sh [CORPUS_DIR]   (default ~/.cache/ferrow-corpus)
# The corpus is made by make_corpus.sh (in the shared bench
# folder, or FERROW_CORPUS_SCRIPT) when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-$HOME/.cache/ferrow-corpus}
small=$corpus/small
if [ ! -d "$small" ]; then
  script=${FERROW_CORPUS_SCRIPT:-$root/../shared/bench/make_corpus.sh}
  bash "$script" "$corpus"
fi
tokcount_src=${FERROW_TOKCOUNT_SRC:-$root/../shared/bench/tokcount.cpp}

(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target log_bench >/dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); echo "$e - $s" | bc; }

sync
t_find=$(seconds find "$small" -type f -printf '%s %T@ %p\n')
t_read=$(seconds sh -c "find '$small' -type f -print0 | xargs -0 cat")
g++ -O2 -std=c++17 -o "$work/tokcount" "$tokcount_src"
tok_out=$("$work/tokcount" "$small")
t_tok=$(seconds "$work/tokcount" "$small")
echo "reference find seconds=$t_find"
echo "reference read seconds=$t_read"
echo "reference tokcount seconds=$t_tok $tok_out"

/usr/bin/time -v "$root/build/release/bin/log_bench" "$small" "$work/catalogue" 2> "$work/time.txt" | tee "$work/log.txt"
grep -E 'Maximum resident' "$work/time.txt"

awk -v f="$t_find" -v r="$t_read" -v t="$t_tok" '
  $1 == "autoscan" || $1 == "unchanged" || $1 == "noscan" {
    for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    printf "%-10s %8.2f s  x find %6.1f  x read %6.1f  x tokcount %6.1f\n", $1, v["seconds"],
           v["seconds"] / f, v["seconds"] / r, v["seconds"] / t
  }' "$work/log.txt"
