#!/bin/bash
# Installs the Debian packages that this machine lacks: "build" for building
# the programs, "test" (the default) for building and running every test.
# Quiet when everything is there already.
set -euo pipefail
build=(cmake g++ make)
test=("${build[@]}" libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev faketime tmux groff-base)
case "${1:-test}" in
build) needed=("${build[@]}") ;;
test) needed=("${test[@]}") ;;
*)
    echo "usage: install-deps.sh [build|test]" >&2
    exit 2
    ;;
esac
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
