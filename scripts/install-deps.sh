#!/bin/bash
# Installs the Debian packages that the build and the tests need and this
# machine lacks. Quiet when everything is there already.
set -euo pipefail
needed=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev faketime tmux)
missing=()
for pkg in "${needed[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$pkg")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
