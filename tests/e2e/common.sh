# common.sh -- what the end-to-end scripts share: progress lines and skipping.
# Sourced; the script's name (without .sh) names its lines.
e2e_name=$(basename "$0" .sh)

# A line of progress as each case or section starts or ends: for whoever runs
# a script by hand and for logs (CTest shows it only when the test fails).
step() { echo "$e2e_name: $*"; }

# The script cannot run on this machine: exit 77, which CTest shows as
# skipped. Under CI=true a skip is a failure, so a green run never hides a
# test that did not run.
skip() {
  case "${CI:-}" in
    "" | false | 0) echo "SKIP: $e2e_name: $*"; exit 77 ;;
    *) echo "FAIL: $e2e_name: $* (CI=$CI: a test that cannot run fails)"; exit 1 ;;
  esac
}
