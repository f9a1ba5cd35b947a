#!/usr/bin/env python3
"""Interleaved runs of envmap_bench, and of the peer, for figures that hold on a noisy machine.

Every round runs each variant once, in an order turned by one place each round, so that a slow
spell of the machine falls on all variants alike; at the end it prints, per variant and
setting, the median of the rounds with the smallest and largest value beside it. A variant is
envmap_bench with an environment, a set of cores and options of its own; the peer is
OpenSceneGraph's osgprerendercubemap --fbo as it runs by default (Debian package
openscenegraph), timed by its frame count: two runs of different lengths, so that start-up and
teardown drop out of the difference. The window size is a setting of the runs: with several
sizes, every round runs every variant and the peer at each of them, the peer in a window of the
same size (OSG_WINDOW), and the ratios over the peer are taken within a round and a size.

Run it under the X server the programs are to draw on, from the checkout's top folder:
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \\
      python3 bench/interleaved_runs.py --rounds 5 --peer
  ... --variant "8 threads:LP_NUM_THREADS=8" --variant "no skipping::--without skip-unseen"
  ... --cores 0-3      (every variant and the peer under taskset -c 0-3)
  ... --size 800x600,1920x1080   (each round at both sizes; the X screen must hold the largest)
A variant is "label:VAR=value,VAR=value:envmap_bench options[:envmap_bench path]" (the path
for another build, such as an older commit's); with no --variant, the one variant is the
program as it runs by default.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

PEER = "osgprerendercubemap"


def parse_variant(text):
    label, _, rest = text.partition(":")
    env_text, _, rest = rest.partition(":")
    options, _, bench = rest.partition(":")
    env = {}
    for item in filter(None, env_text.split(",")):
        name, _, value = item.partition("=")
        env[name] = value
    return {"label": label, "env": env, "options": options.split(), "bench": bench or None}


def with_cores(command, cores):
    return (["taskset", "-c", cores] + command) if cores else command


def parse_sizes(text):
    sizes = []
    for item in text.split(","):
        width, _, height = item.partition("x")
        if not (width.isdigit() and height.isdigit() and int(width) > 0 and int(height) > 0):
            sys.exit("--size wants WxH[,WxH...], not " + text)
        sizes.append(item)
    return sizes


def run_bench(args, variant, size):
    command = [variant["bench"] or args.bench, "--json", "--configs", args.configs, "--frames", str(args.frames),
               "--size", size] + variant["options"]
    env = dict(os.environ)
    env.update(variant["env"])
    out = subprocess.run(with_cores(command, args.cores), env=env, capture_output=True,
                         text=True, timeout=600)
    if out.returncode != 0:
        sys.stderr.write(out.stderr)
        raise RuntimeError("envmap_bench failed: " + " ".join(command))
    return json.loads(out.stdout)["records"]


def time_peer(args, frames, size):
    env = dict(os.environ)
    env["OSG_RUN_FRAME_COUNT"] = str(frames)
    # "x y width height": a window of that size at the screen's corner, as the demo's.
    env["OSG_WINDOW"] = "0 0 " + size.replace("x", " ")
    start = time.monotonic()
    out = subprocess.run(with_cores([args.peer, "--fbo"], args.cores), env=env,
                         capture_output=True, text=True, timeout=600)
    elapsed = time.monotonic() - start
    # Now and then it cannot open its window, or dies in its teardown (OpenSceneGraph 3.6.5 on
    # Xvfb); only a run that ends well is sure to have drawn all its frames.
    return elapsed if out.returncode == 0 else None


def run_peer(args, size):
    """Frames per second from the difference of a short and a long run; None if one failed."""
    for _ in range(5):
        short = time_peer(args, args.peer_frames // 10, size)
        long = time_peer(args, args.peer_frames + args.peer_frames // 10, size)
        if short is not None and long is not None and long > short:
            return args.peer_frames / (long - short)
    return None


def spread(values):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a"
    return "%.2f (%.2f to %.2f)" % (statistics.median(values), min(values), max(values))


def load():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bench", default="build-bench/bench/envmap_bench")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--configs", default="64,128")
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--size", default="800x600",
                        help="window size WxH of every run, or several, comma-separated")
    parser.add_argument("--cores", default="", help="a taskset -c list for every run")
    parser.add_argument("--variant", action="append", default=[])
    parser.add_argument("--peer", dest="with_peer", action="store_true",
                        help="run the peer in every round")
    parser.add_argument("--peer-program", dest="peer", default=None,
                        help="the peer's path (default: " + PEER + " on the PATH)")
    parser.add_argument("--peer-frames", type=int, default=1000)
    parser.add_argument("--json", help="also write every round's records to this file")
    args = parser.parse_args()
    if not args.with_peer:
        args.peer = None
    elif args.peer is None:
        args.peer = shutil.which(PEER)
        if args.peer is None:
            sys.exit(PEER + " not found: apt-get install openscenegraph")
    variants = [parse_variant(v) for v in args.variant] or [parse_variant("default::")]
    sizes = parse_sizes(args.size)
    labels = [v["label"] for v in variants] + (["peer"] if args.peer else [])
    entries = [(size, label) for size in sizes for label in labels]
    by_label = {v["label"]: v for v in variants}

    results = {entry: [] for entry in entries}
    loads = [load()]
    for round_index in range(args.rounds):
        turn = round_index % len(entries)
        for size, label in entries[turn:] + entries[:turn]:
            if label == "peer":
                results[(size, label)].append(run_peer(args, size))
            else:
                results[(size, label)].append(run_bench(args, by_label[label], size))
        loads.append(load())
        sys.stderr.write("round %d of %d done, load %s\n" % (round_index + 1, args.rounds,
                                                            loads[-1]))
        # After every round, so that a session cut short keeps the rounds it finished.
        if args.json:
            with open(args.json, "w") as f:
                json.dump({"sizes": sizes, "cores": args.cores, "loads": loads,
                           "results": {size + " " + label: rounds
                                       for (size, label), rounds in results.items()}}, f)

    print("%d rounds, cores %s, 1-minute load before and after each round: %s" %
          (args.rounds, args.cores or "all", " ".join(loads)))
    print("median of the rounds (smallest to largest)")
    for size in sizes:
        print("\nwindow %s" % size)
        peer = results.get((size, "peer"), [])
        if args.peer:
            print("peer %s --fbo: %s fps" % (PEER, spread(peer)))
        for variant in variants:
            rounds = results[(size, variant["label"])]
            threads = rounds[0][0].get("render_threads", "?")
            # Builds from before the read-back do not say how they took the faces: by copies.
            transfer = rounds[0][0].get("face_transfer", "copy")
            print("%s (%s render threads, faces by %s)" % (variant["label"], threads, transfer))
            for i, record in enumerate(rounds[0]):
                config = record["config"]
                of = lambda key: [r[i][key] for r in rounds]
                line = "  envmap_%-5s fps %s  full %s ms  main %s ms  pass %s ms  full/main %s" % (
                    config, spread(of("full_fps")), spread(of("full_median_ms")),
                    spread(of("main_median_ms")), spread(of("pass_median_ms")),
                    spread(of("full_over_main")))
                if args.peer:
                    ratios = [r[i]["full_fps"] / p for r, p in zip(rounds, peer) if p]
                    line += "  fps/peer %s" % spread(ratios)
                line += "  allocs ours %s" % spread(of("allocs_per_frame_ours"))
                print(line)

if __name__ == "__main__":
    main()
