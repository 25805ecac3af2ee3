#!/usr/bin/env bash
# Builds the Debian package of the two programs with CPack and prints its path. The package's
# dependencies are those of the shared libraries the programs link, as dpkg-shlibdeps finds them.
#   scripts/package.sh                 # builds in build-deb/, or in the folder given as BUILD_DIR
#   sudo apt install ./build-deb/packages/zanto-converter_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=${BUILD_DIR:-build-deb}
# Packing installs what is built instead of building everything first, so a build folder with
# the tests in it packs without building them; a new folder is configured without them.
skip_all=-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
if [ -f "$build/CMakeCache.txt" ]; then
  cmake "$skip_all" "$build" >/dev/null
fi
BUILD_DIR=$build BUILD_TARGETS="zanto-converter zanto-convert zanto_icons" \
  ./scripts/build.sh -DZANTO_BUILD_TESTS=OFF "$skip_all"
# The splash picture exists where the ffmpeg program and its font were found.
if cmake --build "$build" --target help | grep -w zanto_splash_picture >/dev/null; then
  cmake --build "$build" --target zanto_splash_picture >/dev/null
fi
(cd "$build" && cpack -G DEB -B "$PWD/packages" >/dev/null)
deb=$(ls -t "$build"/packages/*.deb | head -1)
dpkg-deb --field "$deb" Package Version Depends >&2
echo "$deb"
