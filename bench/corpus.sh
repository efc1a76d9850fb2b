# shellcheck shell=bash
# Sourced by the benchmark scripts (". bench/corpus.sh" with the script's own
# arguments in place): sets root (the repository), corpus (the first
# argument, default ~/.cache/ferrow-corpus) and small (its small part), and
# makes the corpus with make_corpus.sh (in the shared bench folder, or
# FERROW_CORPUS_SCRIPT) when it is missing. build_release TARGET builds one
# target with the release preset; the binary is $root/build/release/bin/TARGET.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpus=${1:-$HOME/.cache/ferrow-corpus}
small=$corpus/small
if [ ! -d "$small" ]; then
  script=${FERROW_CORPUS_SCRIPT:-$root/../shared/bench/make_corpus.sh}
  bash "$script" "$corpus"
fi

build_release() {
  (cd "$root" && cmake --preset release >/dev/null &&
    cmake --build --preset release --target "$1" >/dev/null)
}

# Builds a benchmark that compares with SQLite, or ends the script when it
# could not be built.
build_sqlite_bench() {
  build_release "$1"
  if [ ! -x "$root/build/release/bin/$1" ]; then
    echo "$1 was not built (is libsqlite3-dev installed?)" >&2
    exit 1
  fi
}
