#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those that are missing.
# Usage: scripts/deps.sh [base|bench|fuzz]...
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libicu-dev nlohmann-json3-dev libssl-dev
          libgtest-dev libgmock-dev libtomlplusplus-dev libcld2-dev procps
          libcairo2-dev libpango1.0-dev fonts-inter fonts-jetbrains-mono
          fonts-material-design-icons-iconfont)
for extra in "$@"; do
  case "$extra" in
    base) ;;
    bench) packages+=(libbenchmark-dev) ;;
    fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    *) echo "deps.sh: unknown set '$extra'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
