#!/usr/bin/env bash
# Runs every end-to-end script beside this one; fails when any fails.
set -u
here=$(cd "$(dirname "$0")" && pwd)
failed=0
for script in "$here"/*.sh; do
  [ "$(basename "$script")" = run_all.sh ] && continue
  echo "== $(basename "$script")"
  if ! bash "$script"; then
    echo "FAILED: $(basename "$script")"
    failed=1
  fi
done
exit $failed
