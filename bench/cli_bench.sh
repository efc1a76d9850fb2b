#!/usr/bin/env bash
# Times the command line as whole processes, process start to last line, on
# the catalogue that logging the small benchmark corpus builds, beside the
# tools people reach for instead, on the same data:
#   ferrow find   vs  sqlite3 on an FTS5 copy of the same (keyword, file)
#                     pairs, printing the same host paths
#   ferrow wild   vs  plocate on a database of the same host paths
#   ferrow list   vs  plocate and sqlite3 listing every path
# with hyperfine (warm caches, output to /dev/null).
#
#   bench/cli_bench.sh [CORPUS_DIR]   (default ~/.cache/ferrow-corpus)
# The catalogue and the reference databases are made in a folder of their
# own, removed at the end unless FERROW_CLI_BENCH_WORK names one to keep
# (and reuse). As root the script installs hyperfine, plocate and sqlite3
# when they are missing. The corpus is made by make_corpus.sh (in the
# shared bench folder, or FERROW_CORPUS_SCRIPT) when it is missing.
set -euo pipefail
set -f  # patterns such as *.H are for ferrow and plocate, not for this shell
# shellcheck source=bench/corpus.sh
. "$(dirname "$0")/corpus.sh"

missing=""
for tool in hyperfine plocate sqlite3; do command -v "$tool" >/dev/null || missing="$missing $tool"; done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null 2>&1 || true
    # shellcheck disable=SC2086
    apt-get install -y -qq $missing >/dev/null
  else
    echo "missing:$missing (as root: apt-get install -y$missing)" >&2
    exit 1
  fi
fi
plocate_build=$(command -v plocate-build || echo /usr/sbin/plocate-build)

build_release ferrow
ferrow=$root/build/release/bin/ferrow

if [ -n "${FERROW_CLI_BENCH_WORK:-}" ]; then
  work=$FERROW_CLI_BENCH_WORK
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
cat=$work/catalogue
mkdir -p "$cat"
printf '[Drives]\nC=%s\n' "$small" > "$work/profile.ini"
export FERROW_PROFILE=$work/profile.ini
export XDG_RUNTIME_DIR=$work

if [ ! -f "$work/LOGGED" ]; then
  # The corpus's 36 most common extensions (as 8.3 names show them) on the
  # Auto Scan list, as the search benchmark logs it.
  exts=$(find "$small" -type f -printf '%f\n' | awk '
    { n = split($0, p, "."); e = (n < 2 || p[n] == "") ? "." : toupper(substr(p[n], 1, 3)); c[e]++ }
    END { for (e in c) print c[e], e }' | sort -k1,1rn -k2 | head -36 | awk '{print $2}' | paste -sd,)
  "$ferrow" -C "$cat" settings --drives C --auto "$exts" >/dev/null
  start=$(date +%s.%N)
  "$ferrow" -C "$cat" log > "$work/log.txt"
  end=$(date +%s.%N)
  echo "logged the corpus in $(echo "$end - $start" | bc) s: $(tr '\n' ' ' < "$work/log.txt")"

  # The same host paths for plocate, and (file number, path) with the
  # (keyword, file) pairs for sqlite3: one document per file, its keywords.
  "$ferrow" -C "$cat" list all > "$work/paths.txt"
  "$plocate_build" -p "$work/paths.txt" "$work/plocate.db"
  { printf '['; "$ferrow" -C "$cat" list all --json | paste -sd,; printf ']'; } > "$work/files.json"
  dump() { "$root/build/release/bin/ferrowdb" -C "$cat" dump "$1" | paste -sd, | sed 's/^/[/; s/$/]/'; }
  (cd "$root" && cmake --build --preset release --target ferrowdb >/dev/null)
  dump KEYWORD > "$work/keywords.json"
  dump XREF > "$work/xrefs.json"
  rm -f "$work/fts.db"
  (cd "$work" && sqlite3 fts.db <<'SQL'
CREATE TABLE files(fileno INTEGER PRIMARY KEY, path TEXT);
INSERT INTO files SELECT json_extract(value, '$.FileNo'), json_extract(value, '$.Path')
  FROM json_each(readfile('files.json'));
CREATE TEMP TABLE keywords AS SELECT json_extract(value, '$.KeyNo') AS keyno,
  json_extract(value, '$.Name') AS name FROM json_each(readfile('keywords.json'));
CREATE TEMP TABLE xrefs AS SELECT json_extract(value, '$.KeyNo') AS keyno,
  json_extract(value, '$.FileNo') AS fileno FROM json_each(readfile('xrefs.json'));
CREATE VIRTUAL TABLE docs USING fts5(words, tokenize="ascii tokenchars '_'", prefix='2 3 4 5 6');
INSERT INTO docs(rowid, words)
  SELECT x.fileno, group_concat(k.name, ' ') FROM xrefs x JOIN keywords k USING (keyno)
  GROUP BY x.fileno;
INSERT INTO docs(docs) VALUES('optimize');
VACUUM;
SQL
  )
  rm -f "$work/keywords.json" "$work/xrefs.json"
  touch "$work/LOGGED"
fi

fts() { echo "SELECT f.path FROM docs JOIN files f ON f.fileno = docs.rowid WHERE docs MATCH '$1' ORDER BY f.path;"; }
count() { "$@" | wc -l; }

results=$work/results.md
: > "$results"
# name | ferrow arguments | reference command
run() {
  local name=$1 args=$2 reference=$3
  local mine theirs
  mine=$(eval "count \"$ferrow\" -C \"$cat\" $args")
  theirs=$(eval "count $reference")
  hyperfine -N --warmup 3 --min-runs 20 --export-json "$work/h.json" \
    "$ferrow -C $cat $args" "$reference" >/dev/null 2>&1 ||
    hyperfine --warmup 3 --min-runs 20 --export-json "$work/h.json" \
      "$ferrow -C $cat $args" "$reference" >/dev/null
  local a b
  a=$(sqlite3 :memory: "SELECT json_extract(readfile('$work/h.json'), '\$.results[0].median') * 1000;")
  b=$(sqlite3 :memory: "SELECT json_extract(readfile('$work/h.json'), '\$.results[1].median') * 1000;")
  printf '| %-28s | %6s | %6s | %8.2f | %8.2f | %5.2f |\n' "$name" "$mine" "$theirs" "$a" "$b" \
    "$(echo "$a / $b" | bc -l)" | tee -a "$results"
}

echo "| query                        | ferrow | ref    | ferrow ms | ref ms | ratio |"
echo "|------------------------------|--------|--------|----------|----------|-------|"
db=$work/fts.db
pl=$work/plocate.db
run "find ITERAT (sqlite3)" "find ITERAT" "sqlite3 $db \"$(fts 'ITERAT*')\""
run "find ALLOC MUTEX (sqlite3)" "find ALLOC MUTEX" "sqlite3 $db \"$(fts 'ALLOC* AND MUTEX*')\""
run "find --or THREAD SOCKET (sqlite3)" "find --or THREAD SOCKET" \
  "sqlite3 $db \"$(fts 'THREAD* OR SOCKET*')\""
run "wild *.H (plocate)" "wild *.H" "plocate -d $pl -i -b *.h"
run "wild STRING*.* (plocate)" "wild STRING*.*" "plocate -d $pl -i -b string*.*"
run "list all (plocate)" "list all" "plocate -d $pl /"
run "list all (sqlite3)" "list all" "sqlite3 $db \"SELECT path FROM files;\""
echo "(ratio = ferrow median / reference median; counts are the lines each printed)"
