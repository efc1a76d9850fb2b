#!/usr/bin/env bash
# Fuzzes the record store: builds tests/fuzz/TableFuzzer.cpp with clang
# (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in build/fuzz and
# runs it for a number of executions over the seed corpus of real catalogue
# files (tests/fuzz/seeds), keeping what it finds in build/fuzz/corpus.
#
#   bench/fuzz.sh [EXECUTIONS [JOBS]]
#
# EXECUTIONS defaults to 100000 (in all); JOBS (default 1) parallel fuzzer
# processes share them. Prints the executions done and the coverage reached;
# exits non-zero when the fuzzer found a crash, a hang or a leak (the input
# is left in build/fuzz as crash-*, timeout-* or leak-*).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-100000}
jobs=${2:-1}
build="$root/build/fuzz"

have_fuzzer() {
  command -v clang++ >/dev/null 2>&1 &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1
}
if ! have_fuzzer; then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: clang libclang-rt-14-dev" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null 2>&1 || true
    apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
  else
    echo "The fuzzer needs clang with libFuzzer. Run as root:" >&2
    echo "  apt-get install -y clang libclang-rt-14-dev" >&2
    exit 1
  fi
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERROW_TESTS=OFF -DFERROW_BENCH=OFF -DFERROW_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target table_fuzzer -j 8 >/dev/null

mkdir -p "$build/corpus"
cd "$build"
rm -f fuzz-*.log
per_job=$(((runs + jobs - 1) / jobs))
args=(-runs="$per_job" -max_len=20000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
  corpus "$root/tests/fuzz/seeds")
status=0
if [ "$jobs" -gt 1 ]; then
  ./bin/table_fuzzer -jobs="$jobs" -workers="$jobs" "${args[@]}" >fuzz.log 2>&1 || status=$?
  cat fuzz-*.log >>fuzz.log
else
  ./bin/table_fuzzer "${args[@]}" >fuzz.log 2>&1 || status=$?
fi
done_runs=$(grep -h '^stat::number_of_executed_units:' fuzz.log | awk '{s += $2} END {print s + 0}')
coverage=$(grep -h -o 'cov: [0-9]* ft: [0-9]*' fuzz.log | sort -t' ' -k2 -n | tail -1)
echo "fuzz: executions $done_runs in $jobs job(s), $coverage, corpus $(ls corpus | wc -l) inputs"
if [ "$status" != 0 ] || ls crash-* timeout-* leak-* oom-* >/dev/null 2>&1; then
  echo "fuzz: the fuzzer found a fault; see $build/fuzz.log" >&2
  grep -h -A20 'ERROR: \|deadly signal\|Timeout' fuzz.log | head -40 >&2 || true
  exit 1
fi
