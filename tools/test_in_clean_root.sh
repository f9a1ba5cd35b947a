#!/usr/bin/env bash
# Runs the README's commands as a new user on a fresh Debian 12 would, in a clean root made
# afresh for the run:
#   tools/test_in_clean_root.sh
# A Debian 12 root from mmdebstrap (with ca-certificates, git and sudo, nothing more), an
# ordinary user in it who may use sudo, a clone of this checkout's commit (HEAD: what is not
# committed is not tested) in /work/envmap with ../shared beside it, bound read-only, then as
# that user tools/run.sh and tools/test.sh.
# The run has mount, pid, network, UTS and IPC namespaces of its own, so that no X server of
# the machine (their abstract sockets live in the network namespace) meets the tests' ones,
# and nothing it starts or mounts outlives it; its network namespace reaches the Debian mirror
# through user-mode networking (slirp4netns) and nothing on this machine's loopback, as the
# test command installs packages and its package test makes a clean root of its own.
# The exit status and the closing totals are the test command's (the run command's status if
# only that failed); both commands' logs land in build-clean-root/ here.
# Needs root or sudo, and about 4.5 GB free in ${TMPDIR:-/var/tmp}, where the root is made and
# removed again. ENVMAP_JOBS: how many builds and tests run at once (all cores by default).
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
mirror=http://deb.debian.org/debian
user=tester
clone=/work/envmap # in the root; ../shared beside it

# The first process of the run's pid namespace: the file systems of a booted machine, then
# both commands as the user.
inside() { # rootfs, fifo that says the network is up
    local rootfs=$1 ready=$2 uid
    # The root a mount point of its own, as a machine's / is: the package test's "unshare
    # --propagation private" changes the propagation of its /.
    mount --bind "$rootfs" "$rootfs"
    mount -t proc proc "$rootfs/proc"
    mount --rbind /sys "$rootfs/sys"
    mount --rbind /dev "$rootfs/dev"
    mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs "$rootfs/dev/shm"
    mount -t tmpfs -o nosuid,nodev,mode=755 tmpfs "$rootfs/run"
    # What a booted Debian 12 has besides: /run/lock, the runtime folder of the user's login,
    # and the X11 socket folders in /tmp (systemd-tmpfiles, x11.conf).
    mkdir -m 1777 "$rootfs/run/lock"
    uid=$(chroot "$rootfs" id -u "$user")
    install -d -m 0700 -o "$uid" -g "$uid" "$rootfs/run/user/$uid"
    install -d -m 1777 "$rootfs"/tmp/{.X11-unix,.ICE-unix,.XIM-unix,.font-unix}
    if [[ -d "$project/../shared" ]]; then
        mount --bind "$project/../shared" "$rootfs/work/shared"
        mount -o remount,bind,ro "$rootfs/work/shared"
    fi
    hostname envmap-clean-root
    ip link set lo up
    # slirp4netns writes one character, without a newline, once the namespace has a network.
    if ! read -r -n 1 _ <"$ready"; then
        echo "no network for the run: slirp4netns did not start" >&2
        return 1
    fi

    local env=(env -i HOME="/home/$user" USER="$user" LOGNAME="$user" SHELL=/bin/bash
               LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="/run/user/$uid"
               ENVMAP_JOBS="$ENVMAP_JOBS" CI="${CI:-}")
    local started=$SECONDS run_status=0 test_status=0
    chroot "$rootfs" runuser -u "$user" -- "${env[@]}" bash -c "cd $clone && tools/run.sh" \
        </dev/null >"$rootfs$clone.run.log" 2>&1 || run_status=$?
    printf '== the run command (tools/run.sh): %s in %d s (log: build-clean-root/run.log)\n' \
        "$([[ $run_status -eq 0 ]] && echo passed || echo "FAILED, exit status $run_status")" \
        $((SECONDS - started))
    if [[ $run_status -ne 0 ]]; then
        tail -n 20 "$rootfs$clone.run.log" | sed 's/^/    /'
    fi
    chroot "$rootfs" runuser -u "$user" -- "${env[@]}" bash -c "cd $clone && tools/test.sh" \
        </dev/null || test_status=$?
    [[ $test_status -ne 0 ]] && return "$test_status"
    return "$run_status"
}

make_root() { # rootfs, commit
    local rootfs=$1 commit=$2
    mmdebstrap --quiet --variant=apt --include=ca-certificates,git,sudo bookworm "$rootfs" \
        "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
        "deb http://deb.debian.org/debian-security bookworm-security main" </dev/null
    # An ordinary user of the sudo group; sudo asks no password, as nobody is there to type it.
    chroot "$rootfs" useradd --create-home --shell /bin/bash --groups sudo "$user"
    echo "%sudo ALL=(ALL:ALL) NOPASSWD: ALL" >"$rootfs/etc/sudoers.d/sudo-group"
    chmod 0440 "$rootfs/etc/sudoers.d/sudo-group"
    echo envmap-clean-root >"$rootfs/etc/hostname"
    printf '127.0.0.1\tlocalhost\n127.0.1.1\tenvmap-clean-root\n::1\tlocalhost\n' \
        >"$rootfs/etc/hosts"
    echo "nameserver 10.0.2.3" >"$rootfs/etc/resolv.conf" # slirp4netns's
    mkdir -p "$rootfs/work/shared"
    git clone --quiet --no-checkout "$project" "$rootfs$clone"
    git -C "$rootfs$clone" fetch --quiet "$project" HEAD # in case no branch holds it
    git -C "$rootfs$clone" checkout --quiet --detach "$commit"
    chroot "$rootfs" chown -R "$user:$user" /work
}

run_pid="" slirp_pid=""
run_in_namespaces() { # rootfs, work folder
    local rootfs=$1 work=$2 status=0
    local ready=$work/network-ready
    mkfifo "$ready"
    ENVMAP_CLEAN_ROOT_STAGE=inside \
        unshare --pid --net --uts --ipc --mount --propagation private --fork --kill-child \
        "$0" "$rootfs" "$ready" &
    run_pid=$!
    # The network namespace is unshare's own once it has made it.
    for _ in $(seq 100); do
        [[ $(readlink "/proc/$run_pid/ns/net") != $(readlink /proc/self/ns/net) ]] && break
        sleep 0.05
    done
    # --disable-host-loopback: nothing that listens on this machine's loopback is reachable.
    slirp4netns --configure --mtu=65520 --disable-host-loopback --ready-fd=3 "$run_pid" tap0 \
        3>"$ready" >"$work/slirp4netns.log" 2>&1 &
    slirp_pid=$!
    wait "$run_pid" || status=$?
    run_pid=""
    return "$status"
}

collect_logs() { # rootfs: the logs of both commands and what the failed tests left
    local rootfs=$1 logs=$project/build-clean-root folder
    rm -rf "$logs"
    mkdir -p "$logs/build"
    cp "$rootfs$clone.run.log" "$logs/run.log" 2>/dev/null || true
    for folder in test-logs tests/e2e/artifacts; do
        if [[ -d "$rootfs$clone/build/$folder" ]]; then
            mkdir -p "$logs/build/$(dirname "$folder")"
            cp -r "$rootfs$clone/build/$folder" "$logs/build/$folder"
        fi
    done
    chown -R --reference="$project" "$logs"
}

work=""
cleanup() {
    local status=$?
    set +e
    # The pid namespace ends with its first process, and its mounts with its last.
    [[ -n $run_pid ]] && kill -KILL "$run_pid" 2>/dev/null
    [[ -n $slirp_pid ]] && kill "$slirp_pid" 2>/dev/null
    wait
    if [[ -n $work ]]; then
        mounted() { awk -v top="$work/" 'index($2, top) == 1 { print $2 }' /proc/self/mounts; }
        for target in $(mounted | sort -r); do umount --lazy "$target"; done
        if [[ -n $(mounted) ]]; then
            echo "still mounted, $work left in place" >&2
        else
            rm -rf --one-file-system "$work"
        fi
    fi
    exit "$status"
}

main() {
    ENVMAP_JOBS=${ENVMAP_JOBS:-$(nproc)}
    export ENVMAP_JOBS
    "$project/tools/install_deps.sh" --clean-root
    local commit started=$SECONDS status=0
    commit=$(git -C "$project" rev-parse HEAD)
    if [[ -n $(git -C "$project" status --porcelain --untracked-files=no) ]]; then
        echo "note: testing commit ${commit:0:12}; the changes not committed are not in it"
    fi
    trap cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    work=$(mktemp -d "${TMPDIR:-/var/tmp}/envmap-clean-root.XXXXXX")
    make_root "$work/root" "$commit"
    echo "== a clean Debian 12 root with commit ${commit:0:12}: made in $((SECONDS - started)) s"
    run_in_namespaces "$work/root" "$work" || status=$?
    collect_logs "$work/root"
    return "$status"
}

# The whole file is read before anything runs, so that editing it cannot change a run.
{
    if [[ $(id -u) -ne 0 ]]; then
        exec sudo --preserve-env=ENVMAP_JOBS,TMPDIR,CI "$0" "$@"
    fi
    case ${ENVMAP_CLEAN_ROOT_STAGE:-} in
        "")
            # All of it in a mount namespace of its own: whatever mmdebstrap or the run mounts
            # goes with the script's last process, whatever way it ends.
            ENVMAP_CLEAN_ROOT_STAGE=outside exec unshare --mount --propagation private "$0" "$@"
            ;;
        outside) main "$@" ;;
        inside) inside "$@" ;;
    esac
    exit
}
