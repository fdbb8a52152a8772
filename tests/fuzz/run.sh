#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each, with
# its seeds from tests/data. New inputs go to <build>/corpus/<target>, a
# crash to <build>/crashes/<target>-...; a crash found becomes a fixture of
# the ordinary tests.
# usage: run.sh <fuzz build folder> <seconds per target>
set -uo pipefail
build=$1
seconds=$2
data="$(cd "$(dirname "$0")/../data" && pwd)"

declare -A seeds=(
  [fuzz_xml_file]="$data/schedule $data/xml $data/content"
  [fuzz_schedule_read]="$data/schedule $data/xml"
  [fuzz_content_read]="$data/content $data/content-numbers $data/xml"
  [fuzz_content_render]="$data/content-numbers $data/content"
  [fuzz_service_reply]="$data/service"
  [fuzz_agent_reply]="$data/agent"
  [fuzz_announcement]="$data/discovery"
)

# The libraries link the shared sanitizer runtime (see CMakeLists.txt); it is
# loaded before them, though not first in the targets' library lists.
export ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}"

status=0
for target in fuzz_xml_file fuzz_schedule_read fuzz_content_read fuzz_content_render fuzz_service_reply fuzz_agent_reply fuzz_announcement; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/crashes"
  echo "== $target, $seconds s"
  # shellcheck disable=SC2086
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$target-" "$corpus" ${seeds[$target]}; then
    echo "$target found a crash: see $build/crashes/"
    status=1
  fi
done
exit $status
