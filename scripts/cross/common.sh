# Settings shared by the cross scripts. Sourced, never run.
VELARN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# Third-party static libraries and Debian sources live outside the repository.
VELARN_CROSS_PREFIX="${VELARN_CROSS_PREFIX:-/opt/velarn-cross}"
export VELARN_CROSS_PREFIX
VELARN_JOBS="${VELARN_JOBS:-8}"
VELARN_MINGW_TARGETS=(x86_64-w64-mingw32 i686-w64-mingw32)
# The deliverables besides Linux x86-64, each built into build-TARGET/.
VELARN_CROSS_TARGETS=(linux-i386 windows-x86_64 windows-i686)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$VELARN_ROOT}"

toolchain_of() {
    case "$1" in
        linux-i386) echo linux-i386.cmake ;;
        x86_64-w64-mingw32 | windows-x86_64) echo mingw-x86_64.cmake ;;
        i686-w64-mingw32 | windows-i686) echo mingw-i686.cmake ;;
        *) echo "unknown target $1" >&2; return 1 ;;
    esac
}

# The deliverable that a build of TARGET produces.
plugin_of() {
    case "$1" in
        linux-*) echo "$VELARN_ROOT/build-$1/Velarn_artefacts/Release/VST/Velarn.so" ;;
        windows-*) echo "$VELARN_ROOT/build-$1/Velarn_artefacts/Release/VST/Velarn.dll" ;;
    esac
}
