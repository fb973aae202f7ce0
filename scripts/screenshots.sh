#!/usr/bin/env bash
# Renders the guide's pictures from the programs' real windows (offscreen, fixed
# fonts and sizes), checks that every picture the guide names was made and is
# the one kept in docs/ru/images.
#   scripts/screenshots.sh [BUILD_DIR] [--keep]     (default: build)
# The pictures land in BUILD_DIR/docs/ru/images, beside a copy of the documents;
# --keep copies them into docs/ru/images, after a window was changed on purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
lab_install_packages

build=build
keep=no
for arg in "$@"; do
    case "$arg" in
        --keep) keep=yes ;;
        *) build="$arg" ;;
    esac
done
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target guide_screenshots -j"$(nproc)"
cmake -DGUIDE_SOURCE=docs/ru -DGUIDE_BUILT="$build/docs/ru" -P docs/CheckPictures.cmake
if [ "$keep" = yes ]; then
    mkdir -p docs/ru/images
    rm -f docs/ru/images/*.png
    cp "$build"/docs/ru/images/*.png docs/ru/images/
fi
cmake -DGUIDE_SOURCE=docs/ru -DGUIDE_BUILT="$build/docs/ru" -P docs/ComparePictures.cmake
echo "The guide with its pictures: $build/docs/ru"
