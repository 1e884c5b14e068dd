#!/usr/bin/env bash
# Builds the libraries the Windows build links, static, from Debian's source packages of the very
# versions the Linux build uses: build-windows-deps.sh OUT. Sources land in OUT/src, the libraries,
# headers and pkg-config files in OUT/prefix; OUT/stamp holds the versions built, so a second run
# with the same versions does nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$out/prefix
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
cflags="-O1 -DNDEBUG"
jobs=${JOBS:-2}

# Source package name and version behind each installed development package.
declare -A sources=()
for package in libxml2-dev libbrotli-dev libdeflate-dev libcsv-dev libpng-dev googletest; do
  read -r name version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$package")
  sources[$name]=$version
done
wanted=$(for name in "${!sources[@]}"; do echo "$name=${sources[$name]}"; done | sort)
if [[ -f $out/stamp && $(cat "$out/stamp") == "$wanted" ]]; then exit 0; fi

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)

# apt-get source needs a deb-src entry for the archive the binary packages came from.
if [[ -z $(apt-cache showsrc libcsv 2>/dev/null) ]]; then
  list=/etc/apt/sources.list.d/debian.sources
  if [[ -f $list ]]; then
    sed 's/^Types: deb$/Types: deb-src/' "$list" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | grep debian | sed 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -q
fi

rm -rf "$out/src" "$prefix" "$out/stamp"
mkdir -p "$out/src" "$prefix/include" "$prefix/lib/pkgconfig"
cd "$out/src"
# The archive keeps only the newest Debian revisions of a release: the same upstream version then,
# newest first (the package lists may name one the archive no longer has).
fetch() {
  local revision
  for revision in "$2" $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | grep -F "${2%-*}-" | sort -rV); do
    apt-get source -q --only-source "$1=$revision" >>"$out/src/$1.log" 2>&1 && return
  done
  cat "$out/src/$1.log"
  exit 1
}
for name in "${!sources[@]}"; do fetch "$name" "${sources[$name]}"; done
source_dir() { find "$out/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1; }

# Compiles C files into one static library: library NAME INCLUDES -- FILES...
library() {
  local name=$1 includes=$2 objects=()
  shift 3
  mkdir -p "$out/obj/$name"
  for file in "$@"; do
    local object=$out/obj/$name/$(basename "${file%.c}").o
    $cc $cflags $includes -c "$file" -o "$object"
    objects+=("$object")
  done
  $triple-ar rcs "$prefix/lib/lib$name.a" "${objects[@]}"
}

# pkg-config file for a library: pc NAME VERSION LIBS [REQUIRES]
pc() {
  printf 'prefix=%s\nName: %s\nDescription: %s, static for Windows\nVersion: %s\nRequires: %s\nCflags: -I${prefix}/include\nLibs: -L${prefix}/lib %s\n' \
    "$prefix" "$1" "$1" "$2" "${4:-}" "$3" >"$prefix/lib/pkgconfig/$1.pc"
}

toolchain=(-DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_CXX_FLAGS_RELEASE="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=)

xml=$(source_dir libxml2)
cmake -S "$xml" -B "$out/obj/libxml2" "${toolchain[@]}" -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_LZMA=OFF \
  -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
  -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF >/dev/null
cmake --build "$out/obj/libxml2" -j "$jobs" --target install >/dev/null

brotli=$(source_dir brotli)
library brotlicommon "-I$brotli/c/include" -- "$brotli"/c/common/*.c
library brotlidec "-I$brotli/c/include" -- "$brotli"/c/dec/*.c
library brotlienc "-I$brotli/c/include" -- "$brotli"/c/enc/*.c
cp -r "$brotli/c/include/brotli" "$prefix/include/"
version=${sources[brotli]%%-*}
pc libbrotlicommon "$version" -lbrotlicommon
pc libbrotlidec "$version" -lbrotlidec libbrotlicommon
pc libbrotlienc "$version" -lbrotlienc libbrotlicommon

deflate=$(source_dir libdeflate)
library deflate "-I$deflate" -- "$deflate"/lib/*.c "$deflate"/lib/*/*.c
cp "$deflate/libdeflate.h" "$prefix/include/"
pc libdeflate "${sources[libdeflate]%%-*}" -ldeflate

csv=$(source_dir libcsv)
library csv "-I$csv" -- "$csv/libcsv.c"
cp "$csv/csv.h" "$prefix/include/"

# libpng with its shipped configuration header; zlib is Debian's mingw build.
png=$(source_dir libpng1.6)
cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
library png "-I$png" -- "$png"/png.c "$png"/png{error,get,mem,pread,read,rio,rtran,rutil,set,trans,wio,write,wtran,wutil}.c
cp "$png"/png.h "$png"/pngconf.h "$png"/pnglibconf.h "$prefix/include/"

gtest=$(source_dir googletest)
cmake -S "$gtest" -B "$out/obj/googletest" "${toolchain[@]}" -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON >/dev/null
cmake --build "$out/obj/googletest" -j "$jobs" --target install >/dev/null

# Header-only JSON: the installed headers and their CMake package, as the Linux build sees them.
cp -r /usr/include/nlohmann "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

rm -rf "$out/obj"
echo "$wanted" >"$out/stamp"
