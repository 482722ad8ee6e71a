#!/usr/bin/env bash
# Installs what the two builds need on a Debian 12 machine, skipping what is already there.
set -euo pipefail
need=()
dpkg -s g++-multilib >/dev/null 2>&1 || need+=(g++-multilib)
command -v qemu-i386-static >/dev/null 2>&1 || need+=(qemu-user-static)
command -v i686-w64-mingw32-g++ >/dev/null 2>&1 || need+=(g++-mingw-w64-i686)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
# locale sources: the number reader's test compiles a locale with a decimal comma from them
[ -f /usr/share/i18n/locales/de_DE ] || need+=(locales)
# the fuzz targets: clang and its libFuzzer and sanitizer runtimes for 32-bit code
command -v clang++-14 >/dev/null 2>&1 || need+=(clang-14)
[ -f /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-i386.a ] || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${need[@]}"
fi
