#!/bin/bash
# fuzz/run.sh SECONDS [libFuzzer options...]: builds tesslar-fuzz-stl with clang in
# build-fuzz/ beside the sources and fuzzes the STL translation for SECONDS seconds,
# starting from fuzz/corpus/. New interesting inputs go to build-fuzz/fuzz-corpus/
# (the seeds are left as they are); a crash input is written to fuzz/crashes/, where
# the replay test picks it up.
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS [libFuzzer options...]}
shift
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${TESSLAR_FUZZ_BUILD_DIR:-$root/build-fuzz}

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz/run.sh: needs clang and its libFuzzer runtime (apt-get install clang libclang-rt-dev)" >&2
  exit 2
fi

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSLAR_BUILD_FUZZERS=ON -DTESSLAR_BUILD_UI=OFF -DTESSLAR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tesslar-fuzz-stl -j "$(nproc)"

work="$build/fuzz-corpus"
mkdir -p "$work" "$here/crashes"
"$build/fuzz/tesslar-fuzz-stl" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
  -artifact_prefix="$here/crashes/" -print_final_stats=1 "$@" "$work" "$here/corpus"
