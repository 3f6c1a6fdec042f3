#!/usr/bin/env bash
# Builds the benchmarks (with libvips as a baseline) into build-bench/ and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if ! dpkg-query -W -f='${Status}' libvips-dev 2>/dev/null | grep -q 'install ok installed'; then
  sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends libvips-dev
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFG_BUILD_TESTS=OFF -DFG_BUILD_BENCH=ON >/dev/null
cmake --build build-bench
for b in build-bench/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $b"; QT_QPA_PLATFORM=offscreen "$b"
done
