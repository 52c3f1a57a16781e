#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (address and undefined
# behaviour sanitizers) from the sources they need, and runs each for a fixed
# time from a seed corpus of the test fixtures.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 20)
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$VQP_ROOT/scripts/deps.sh"
vqp_install_packages "${VQP_FUZZ_PACKAGES[@]}"
seconds=${1:-20}
out=$VQP_ROOT/build-fuzz
mkdir -p "$out"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$VQP_ROOT")
ini_sources=(storage/TextRules.cpp storage/TCustomIniFile.cpp storage/TMemIniData.cpp
             storage/TNameIndex.cpp storage/TTextBlock.cpp platform/Locale.cpp
             platform/TAtomicFileWriter.cpp)
container_sources=(storage/EncryptedFile.cpp storage/TTextBlock.cpp platform/Random.cpp
                   platform/TAtomicFileWriter.cpp platform/UserInterface.cpp)

# build NAME SOURCES... -- LIBS...
build() {
    local name=$1
    shift
    local sources=() libs=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do sources+=("$VQP_ROOT/$1"); shift; done
    [ $# -gt 0 ] && shift
    libs=("$@")
    echo "== Building $name =="
    clang++ "${flags[@]}" "$VQP_ROOT/fuzz/$name.cpp" "${sources[@]}" -o "$out/$name" "${libs[@]}"
}

# run NAME SEEDS...: the corpus grows in build-fuzz/corpus/NAME across runs.
run() {
    local name=$1
    shift
    local corpus=$out/corpus/$name
    mkdir -p "$corpus"
    cp "$@" "$corpus/"
    echo "== Fuzzing $name for ${seconds}s =="
    "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$out/$name-" -print_final_stats=1 "$corpus"
}

fixtures=$VQP_ROOT/tests/storage/fixtures
read -r -a nettle_libs <<<"$(pkg-config --libs nettle)"
build IniParserFuzzer "${ini_sources[@]}"
build ContainerReaderFuzzer "${container_sources[@]}" -- "${nettle_libs[@]}"
run IniParserFuzzer "$fixtures"/*.ini
run ContainerReaderFuzzer "$fixtures"/*.omx
