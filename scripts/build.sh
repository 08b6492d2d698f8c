#!/usr/bin/env bash
# Configures and builds Vantrel into build/ (executables in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja "-DVANTREL_WERROR=${VANTREL_WERROR:-OFF}" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
# Test discovery starts Qt test binaries at build time.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cmake --build "$BUILD_DIR" -j "$(nproc)"
