#!/usr/bin/env bash
# Installs what is missing, builds the program folder and starts the test
# runner from it; "./run.sh editor" starts the test editor instead, and
# "./run.sh journal" the results journal.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
lab_install_packages

case "${1:-runner}" in
    runner) program=Zorvat ;;
    editor) program=Kelmis ;;
    journal) program=Itogi ;;
    *) echo "usage: ./run.sh [runner|editor|journal]" >&2; exit 2 ;;
esac

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)"
echo "Program folder: $(pwd)/build/program"
exec build/program/$program
