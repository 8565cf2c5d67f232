#!/usr/bin/env bash
# CI for the Windows DLLs: cross-builds Mivolane.dll and MivolaneC.dll for
# 32-bit and 64-bit x86 with clang and lld-link and runs each suite under Wine
# of its own architecture. Called from .ci/run after the native suites; needs
# root for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture i386
apt-get update -qq
apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
  cmake ninja-build g++ clang lld-16 llvm wine wine32:i386 wine64 >/dev/null

cmake --workflow --preset windows
cmake --workflow --preset windows64
# The DLL with Rotate on msvcrt's sin and cos: it imports them again.
cmake --workflow --preset windows-platform-sincos
