# Debian packages that the three extra targets need. Sourced by setup.sh.
# Linux i386: the multilib compiler and the 32-bit libraries JUCE links.
VELARN_CROSS_PACKAGES_I386=(
    g++-multilib
    pkgconf:i386
    libfreetype-dev:i386 libfontconfig-dev:i386
    libx11-dev:i386 libxrandr-dev:i386 libxinerama-dev:i386 libxext-dev:i386 libxcursor-dev:i386
    libpng-dev:i386 libjpeg62-turbo-dev:i386 zlib1g-dev:i386 libexpat1-dev:i386
)
# Windows: MinGW-w64 compilers with the posix thread model, zlib, the
# header-only nlohmann-json (its headers serve every target), and the tools
# that fetch and unpack Debian's source packages of libpng, libjpeg and expat.
VELARN_CROSS_PACKAGES_MINGW=(
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
    nlohmann-json3-dev
    dpkg-dev ninja-build
)
# Running the Windows builds: Wine for both pointer sizes, Mesa for its
# windows, and an X server with the tools that drive and capture it.
VELARN_CROSS_PACKAGES_RUN=(
    wine wine64 wine32:i386
    libgl1 libgl1-mesa-dri libglx-mesa0 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
    xvfb x11-utils xdotool imagemagick
)
