#!/usr/bin/env bash
# Installs what is missing, builds the programs and the tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
lab_install_packages

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DLAB_SANITIZE=ON -DLAB_WERROR=ON
cmake --build build-test -j"$(nproc)"
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
