#!/usr/bin/env bash
# CI for the Windows DLL: cross-builds Mivolane.dll with clang and lld-link
# and runs its suite under Wine (32-bit). Called from .ci/run after the native
# suites; needs root for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture i386
apt-get update -qq
apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
  cmake ninja-build clang lld-16 llvm wine wine32:i386 >/dev/null

cmake --workflow --preset windows
# The DLL with Rotate on msvcrt's sin and cos: it imports them again.
cmake --workflow --preset windows-platform-sincos
