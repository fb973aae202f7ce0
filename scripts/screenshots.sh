#!/usr/bin/env bash
# Renders the guide's pictures from the programs' real windows (offscreen, fixed
# fonts and sizes) and checks that every picture the guide names was made.
#   scripts/screenshots.sh [BUILD_DIR]     (default: build)
# The pictures land in BUILD_DIR/docs/ru/images, beside a copy of the documents.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
lab_install_packages

build="${1:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target guide_screenshots -j"$(nproc)"
cmake -DGUIDE_SOURCE=docs/ru -DGUIDE_BUILT="$build/docs/ru" -P docs/CheckPictures.cmake
echo "The guide with its pictures: $build/docs/ru"
