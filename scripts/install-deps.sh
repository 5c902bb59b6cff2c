#!/usr/bin/env bash
# Installs the Debian packages VELK builds with, only those that are missing. With --fuzz also clang and its
# runtime libraries (libFuzzer and the sanitizers), which only the fuzz targets (make fuzz) need.
set -euo pipefail

packages=(g++ cmake make libarmadillo-dev libopenblas-dev libopenblas-serial-dev libeigen3-dev
          nlohmann-json3-dev libsuitesparse-dev libgtest-dev time clang-format
          python3-biopython python3-gemmi python3-mdanalysis python3-prody probcons)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  runas=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  runas=(sudo)
else
  echo "error: installing ${missing[*]} needs root." >&2
  echo "Run as root:  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${runas[@]}" apt-get update -qq
"${runas[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
