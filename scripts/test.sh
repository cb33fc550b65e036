#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build of the headless tests,
# and a short replay of the fuzz targets over their corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
(cd build && ctest --output-on-failure --parallel 2)
KV_BUILD_TYPE=Debug scripts/build.sh build-asan -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF -DKV_BUILD_GUI=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --parallel 2)
scripts/fuzz-replay.sh
