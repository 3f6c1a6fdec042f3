#!/usr/bin/env bash
# Installs what is missing, builds farrowglint and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DFG_BUILD_TESTS=OFF
exec build/bin/farrowglint
