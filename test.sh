#!/usr/bin/env bash
# Installs what is missing, builds the programs and the tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
lab_install_packages

launcher=()
if command -v ccache >/dev/null; then
    # Relative paths in the cache keys, so another clone reuses the objects.
    export CCACHE_BASEDIR="$PWD"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DLAB_SANITIZE=ON -DLAB_WERROR=ON "${launcher[@]}"
cmake --build build-test -j"$(nproc)"
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
