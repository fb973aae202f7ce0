#!/usr/bin/env bash
# Builds the programs in Release and the Debian package from them:
#   build-pkg/lab-testirovanie_<version>-<release>_<arch>.deb
# An optional argument names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
# dpkg-shlibdeps computes the dependencies; CPack finds the programs with file.
LAB_PACKAGES+=(dpkg-dev file)
lab_install_packages

build=${1:-build-pkg}
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" \
      -DCMAKE_MODULE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/lab-testirovanie_*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/lab-testirovanie_*.deb
