# Sourced by scripts/run and scripts/test: makes sure the Debian packages the
# build needs are present. As root it installs what is missing; otherwise it
# prints the one apt-get line to run and stops.
FERROW_PACKAGES="cmake ninja-build g++ libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev tmux"

ferrow_missing_packages() {
  local missing="" p
  for p in $FERROW_PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  echo "$missing"
}

ferrow_ensure_packages() {
  local missing
  missing=$(ferrow_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null 2>&1 || true
    # shellcheck disable=SC2086
    apt-get install -y -qq $missing >/dev/null || { echo "apt-get install failed" >&2; exit 1; }
  else
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get install -y$missing" >&2
    exit 1
  fi
}
