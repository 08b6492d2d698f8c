#!/usr/bin/env bash
# Configures and builds the sanitizer build into build-asan: AddressSanitizer and
# UndefinedBehaviorSanitizer over everything, with clang (and the libFuzzer targets) when it is
# installed, otherwise with the default compiler and without fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitize-env.sh
BUILD_DIR=${BUILD_DIR:-build-asan}
compilers=()
if command -v clang++-14 >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVANTREL_FUZZ=ON)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja "-DVANTREL_WERROR=${VANTREL_WERROR:-OFF}" "${compilers[@]}" -DVANTREL_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" >/dev/null
# Test discovery starts the sanitized test binaries at build time.
sanitize_env
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cmake --build "$BUILD_DIR" -j "$(nproc)"
