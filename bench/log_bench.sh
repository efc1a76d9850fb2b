#!/usr/bin/env bash
# Logs the benchmark corpora with bench/log_bench and measures, in the same
# run and on the same files, the three references it is compared to:
#   find     find -type f -printf '%s %T@ %p' over the tree (listing cost)
#   read     reading every byte of every file
#   tokcount a plain tokenizer putting every word into hash sets
#
#   bench/log_bench.sh [CORPUS_DIR [PART...]]
# CORPUS_DIR defaults to ~/.cache/ferrow-corpus and PARTs to "small large"
# (those that exist). The corpus is made by make_corpus.sh (in the shared
# bench folder, or FERROW_CORPUS_SCRIPT) when it is missing. The catalogues
# go to a temporary folder of the script's own. FERROW_CACHE_MB,
# FERROW_SCAN_MEMO and FERROW_WRITE_BATCH pass through to the program
# (FERROW_CACHE_MB=0 FERROW_SCAN_MEMO=0 FERROW_WRITE_BATCH=0 is the plain
# store, slow on a whole corpus).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-$HOME/.cache/ferrow-corpus}
shift || true
parts=("$@")
if [ ${#parts[@]} -eq 0 ]; then parts=(small large); fi
if [ ! -d "$corpus/small" ]; then
  script=${FERROW_CORPUS_SCRIPT:-$root/../shared/bench/make_corpus.sh}
  bash "$script" "$corpus"
fi
tokcount_src=${FERROW_TOKCOUNT_SRC:-$root/../shared/bench/tokcount.cpp}

(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target log_bench >/dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++17 -o "$work/tokcount" "$tokcount_src"

# seconds and peak resident kilobytes of a command, its output thrown away
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time1.txt" "$@" >/dev/null
  cat "$work/time1.txt"
}

# The median seconds and the largest peak of three measured runs: a single
# run of the references moves by a third from one run to the next on a busy
# machine.
measure3() {
  for _ in 1 2 3; do measure "$@"; done | sort -n |
    awk '{ s[NR] = $1; if ($2 > m) m = $2 } END { print s[2], m }'
}

for part in "${parts[@]}"; do
  dir=$corpus/$part
  [ -d "$dir" ] || continue
  echo "== $part: $dir"
  sync
  # Warm the page cache so that every run below reads from memory alike.
  find "$dir" -type f -print0 | xargs -0 cat >/dev/null
  read -r t_find m_find < <(measure find "$dir" -type f -printf '%s %T@ %p\n')
  # time(1) gives hundredths, too coarse for a listing of a tenth of a
  # second: the seconds come from five more runs timed to the millisecond,
  # their median.
  t_find=$(for _ in 1 2 3 4 5; do
    { TIMEFORMAT=%3R; time find "$dir" -type f -printf '%s %T@ %p\n' >/dev/null 2>&1; } 2>&1
  done | sort -n | sed -n 3p)
  read -r t_read m_read < <(measure3 sh -c "find '$dir' -type f -print0 | xargs -0 cat")
  tok_out=$("$work/tokcount" "$dir")
  read -r t_tok m_tok < <(measure3 "$work/tokcount" "$dir")
  echo "reference find     seconds=$t_find peak_kb=$m_find"
  echo "reference read     seconds=$t_read peak_kb=$m_read"
  echo "reference tokcount seconds=$t_tok peak_kb=$m_tok $tok_out"

  "$root/build/release/bin/log_bench" "$dir" "$work/catalogue-$part" | tee "$work/log.txt"

  awk -v f="$t_find" -v r="$t_read" -v t="$t_tok" -v tm="$m_tok" '
    $1 == "autoscan" || $1 == "unchanged" || $1 == "noscan" {
      for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
      printf "%-10s %8.3f s  x find %6.2f  x read %6.2f  x tokcount %6.2f  peak %7.1f MB (tokcount %.1f MB)\n",
             $1, v["seconds"], v["seconds"] / f, v["seconds"] / r, v["seconds"] / t,
             v["peak_kb"] / 1024, tm / 1024
    }' "$work/log.txt"
done
