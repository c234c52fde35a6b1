#!/bin/bash
# Prepares this machine for the Linux i386 and the two Windows builds:
# installs the Debian packages and builds static libpng, libjpeg and expat for
# each MinGW target from Debian's own source packages into a prefix outside
# the repository. Safe to run again: finished steps are skipped.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/packages.sh"
source "$here/common.sh"

# As scripts/setup.sh does: root runs the system's commands itself, anyone
# else through sudo.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

apt_get() {
    # Other processes may hold the dpkg lock for a while.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y "$@"
}

missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
    done
}

install_packages() {
    local need=()
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${as_root[@]}" dpkg --add-architecture i386
        need=(update)
    fi
    mapfile -t missing < <(missing_packages "${VELARN_CROSS_PACKAGES_I386[@]}" \
        "${VELARN_CROSS_PACKAGES_MINGW[@]}" "${VELARN_CROSS_PACKAGES_RUN[@]}")
    if [ "${#missing[@]}" -eq 0 ]; then
        return
    fi
    apt_get update
    apt_get install --no-install-recommends "${missing[@]}"
}

# apt-get source needs deb-src entries for the same archive as the binaries.
enable_sources() {
    local list=/etc/apt/sources.list.d/velarn-cross-src
    [ -f "$list.sources" ] || [ -f "$list.list" ] && return
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | "${as_root[@]}" tee "$list.sources" >/dev/null
    else
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list | "${as_root[@]}" tee "$list.list" >/dev/null
    fi
    apt_get update
}

fetch_sources() {
    local src="$VELARN_CROSS_PREFIX/src"
    mkdir -p "$src"
    if ! ls -d "$src"/libpng1.6-*/ >/dev/null 2>&1 || ! ls -d "$src"/libjpeg-turbo-*/ >/dev/null 2>&1; then
        enable_sources
        (cd "$src" && apt-get source --only-source libpng1.6 libjpeg-turbo)
    fi
    png_src="$(ls -d "$src"/libpng1.6-*/ | head -n1)"
    jpeg_src="$(ls -d "$src"/libjpeg-turbo-*/ | head -n1)"
}

# Builds one CMake project from Debian's source for a MinGW target.
build_static() {
    local name="$1" source="$2" target="$3"
    shift 3
    local prefix="$VELARN_CROSS_PREFIX/$target"
    local work="$VELARN_CROSS_PREFIX/work/$target/$name"
    rm -rf "$work"
    mkdir -p "$work"
    cmake -S "$source" -B "$work" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$VELARN_ROOT/cmake/toolchains/$(toolchain_of "$target")" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work.log" 2>&1 \
        || { cat "$work.log"; return 1; }
    cmake --build "$work" -j"$VELARN_JOBS" >>"$work.log" 2>&1 || { tail -n 50 "$work.log"; return 1; }
    cmake --install "$work" >>"$work.log" 2>&1 || { tail -n 50 "$work.log"; return 1; }
}

build_third_party() {
    local target="$1"
    local prefix="$VELARN_CROSS_PREFIX/$target"
    local stamp="$prefix/.velarn-third-party"
    [ -f "$stamp" ] && return
    fetch_sources
    build_static libpng "$png_src" "$target" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
    build_static libjpeg "$jpeg_src" "$target" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    # JUCE's JPEG code reaches into libjpeg's internals.
    cp "$jpeg_src/jpegint.h" "$prefix/include/"
    # JUCE includes jpeglib.h inside a namespace after <windows.h> and then
    # names that namespace's boolean; libjpeg skips its typedef when the
    # Windows headers already declared one. Both are unsigned char, so the
    # typedef can stand unconditionally.
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1|' "$prefix/include/jconfig.h"
    touch "$stamp"
}

# expat reads the saved state. It has a stamp of its own, so that a prefix
# built before the plug-in needed it gets it too.
build_expat() {
    local target="$1"
    local stamp="$VELARN_CROSS_PREFIX/$target/.velarn-expat"
    [ -f "$stamp" ] && return
    local src="$VELARN_CROSS_PREFIX/src"
    mkdir -p "$src"
    if ! ls -d "$src"/expat-*/ >/dev/null 2>&1; then
        enable_sources
        (cd "$src" && apt-get source --only-source expat)
    fi
    # Configured as Debian configures it, with XML_DTD and XML_GE both 1:
    # Debian's patches test them with "#if XML_DTD == 1", and expat's CMake
    # would define XML_DTD empty.
    CFLAGS="-DXML_DTD=1 -DXML_GE=1" build_static expat "$(ls -d "$src"/expat-*/ | head -n1)expat" "$target" \
        -DEXPAT_DTD=OFF -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
        -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
    touch "$stamp"
}

# The prefix lies outside the repository (by default under /opt): whoever
# runs this is given it, so that building into it needs no root.
own_prefix() {
    mkdir -p "$VELARN_CROSS_PREFIX" 2>/dev/null || "${as_root[@]}" mkdir -p "$VELARN_CROSS_PREFIX"
    [ -w "$VELARN_CROSS_PREFIX" ] || "${as_root[@]}" chown -R "$(id -u):$(id -g)" "$VELARN_CROSS_PREFIX"
}

started=$SECONDS
install_packages
own_prefix
for target in "${VELARN_MINGW_TARGETS[@]}"; do
    build_third_party "$target"
    build_expat "$target"
done
echo "cross set-up done in $((SECONDS - started)) s"
