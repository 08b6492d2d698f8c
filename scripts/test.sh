#!/usr/bin/env bash
# Installs what is missing, builds, starts the services the tests need, runs every test and stops
# the services again. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

source scripts/test-services.sh
trap stop_services EXIT
start_services

export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600
