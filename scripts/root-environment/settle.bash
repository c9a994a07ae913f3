# Sourced by run.sh and test.sh, run as root, before they do anything else:
#
#     . scripts/root-environment/settle.bash SCRIPT "$@"
#
# Where the environment names a folder or file that another user may
# change (scripts/root-environment/settle), SCRIPT starts anew, with the
# same arguments, in the environment root's run takes in its place, which
# settle says line by line; where it names none, SCRIPT goes on. python3
# checks it, named by its path: PATH is not checked yet. Where python3 is
# not installed yet (a new machine), the packages are installed first in
# an environment of root's own, which keeps only the proxies apt may need.
settle_script="$1"
shift
if [ ! -x /usr/bin/python3 ]; then
  echo "$settle_script: root's run installs its packages first, in an environment of root's own: python3, which checks the one it was given, is not installed" >&2
  settle_kept=()
  for settle_name in http_proxy https_proxy ftp_proxy no_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY NO_PROXY; do
    if [ -n "${!settle_name+set}" ]; then
      settle_kept+=("$settle_name=${!settle_name}")
    fi
  done
  /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${settle_kept[@]}" scripts/install-deps
  if [ ! -x /usr/bin/python3 ]; then
    echo "$settle_script: root's run needs /usr/bin/python3 to check its environment, and the packages' install gave none" >&2
    exit 1
  fi
fi
settle_status=0
/usr/bin/python3 -I scripts/root-environment/settle --check || settle_status=$?
if [ "$settle_status" = 3 ]; then
  exec /usr/bin/python3 -I scripts/root-environment/settle --run "$settle_script" "$PWD/$settle_script" "$@"
elif [ "$settle_status" != 0 ]; then
  echo "$settle_script: root's run cannot check its environment (status $settle_status)" >&2
  exit 1
fi
unset settle_script settle_status settle_kept settle_name
