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
# unpacks the benchmark library's source package (below)
command -v dpkg-source >/dev/null 2>&1 || need+=(dpkg-dev)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#need[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${need[@]}"
fi

# Google Benchmark for the 32-bit benchmark program. Debian ships its library for the machine's
# own architecture only, so its source package goes to /usr/src/benchmark (as GoogleTest's sources
# are in /usr/src/googletest) and the project builds it. The source index is fetched into a folder
# of its own, from the mirror the machine already uses, and the machine's apt setup is not changed.
fetch_benchmark_sources() {
  local mirror suite work
  mirror=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 !~ /^\[/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
  [ -n "$mirror" ] || return 1
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  work=$(mktemp -d)
  chmod 755 "$work"  # apt's download user writes into it
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/src"
  echo "deb-src $mirror $suite main" >"$work/sources.list"
  local apt_private=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
                     -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache")
  apt-get -q "${apt_private[@]}" update >/dev/null &&
    (cd "$work/src" && apt-get -q "${apt_private[@]}" source benchmark >/dev/null 2>&1) &&
    "${sudo_cmd[@]}" mkdir -p /usr/src/benchmark &&
    "${sudo_cmd[@]}" cp -a "$work"/src/benchmark-*/. /usr/src/benchmark/
  local status=$?
  rm -rf "$work"
  return $status
}
if [ ! -f /usr/src/benchmark/CMakeLists.txt ]; then
  fetch_benchmark_sources || echo "install-deps: no Google Benchmark sources; the benchmark program is not built" >&2
fi
