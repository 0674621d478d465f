#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config libsdl2-dev libbullet-dev librecast-dev
      libglm-dev nlohmann-json3-dev libstb-dev libsqlite3-dev libgtest-dev libbenchmark-dev
      libegl-dev libgles-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libtinygltf-dev
      fonts-dejavu-core clang xvfb xauth)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
