#!/usr/bin/env bash
# package.sh: builds a release in build-release/ and packs it as a Debian
# package there (korvalis_VERSION_ARCH.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
KV_BUILD_TYPE=Release scripts/build.sh build-release -DKV_BUILD_BENCH=OFF
(cd build-release && cpack -G DEB)
ls build-release/korvalis_*.deb
