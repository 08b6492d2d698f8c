#!/usr/bin/env bash
# Installs what is missing, builds, starts the services the tests need, runs every test and stops
# the services again. Exits non-zero when anything fails.
# Besides the normal build, the whole suite runs once more in build-asan under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang when installed, which also builds the fuzz targets), and every
# fuzz target runs over its corpus and fuzzes for FUZZ_SECONDS (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
source scripts/sanitize-env.sh
bash scripts/build-sanitize.sh

source scripts/test-services.sh
trap stop_services EXIT
start_services

export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 600)
# The first sanitizer finding ends its test with the report; nothing is suppressed but leaks inside
# third-party libraries (tests/sanitize/lsan.supp).
(sanitize_env && cd build-asan && ctest --output-on-failure -j "$(nproc)" --timeout 900)
(sanitize_env && bash scripts/fuzz.sh build-asan "${FUZZ_SECONDS:-30}")
