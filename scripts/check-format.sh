#!/usr/bin/env bash
# Checks that every C++ source and header of the repository is formatted as the repository's .clang-format says;
# lists the files that differ and fails when there is one. Fix them with: clang-format -i <file>...
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is needed (Debian package 'clang-format')" >&2
  exit 1
fi

differing=()
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    differing+=("$file")
  fi
done < <(git ls-files -z '*.cpp' '*.h')

if [ ${#differing[@]} -ne 0 ]; then
  echo "These files differ from the repository's clang-format style:"
  printf '  %s\n' "${differing[@]}"
  exit 1
fi
echo "Formatting: every C++ file follows .clang-format ($(clang-format --version | head -1))."
