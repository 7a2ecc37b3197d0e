#!/usr/bin/env bash
# Fails when a C++ file of the tree strays from .clang-format. The version is pinned: another
# clang-format major version formats some constructs differently and would fail a clean tree.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || true)
if [ -z "$fmt" ]; then
  echo "clang-format-14 is missing: scripts/setup.sh installs it" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h'
else
  find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 -r "$fmt" --dry-run --Werror --style=file
