#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test farrowglint.
# Idempotent: packages already present are skipped by apt; npm ci is re-run only
# when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-svg-dev libgl-dev
  libarchive-dev libzip-dev zipcmp zipmerge ziptool
  libturbojpeg0-dev libspng-dev libpng-dev libwebp-dev libavif-dev libdav1d-dev
  libtiff-dev libopenexr-dev libcurl4-openssl-dev nlohmann-json3-dev libstb-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libfmt-dev
  fonts-noto-core fonts-noto-extra fonts-noto-mono fonts-noto-cjk fonts-noto-cjk-extra
  xvfb xauth python3-onnx python3-numpy openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js may come from elsewhere (with its own npm); only add Debian's when absent.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ONNX Runtime, PDFium and the icon set come pinned from npm.
stamp=third_party/npm/.lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  mkdir -p third_party/npm
  cp package.json package-lock.json third_party/npm/
  (cd third_party/npm && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  cp package-lock.json "$stamp"
fi
