#!/usr/bin/env python3
"""Times korvalis-cli against the numpy way on one generated set and prints
the ratio per job (korvalis-cli time / numpy time; below 1 means faster).

The numpy way is what an engineer would script instead: read the settings
file, memory-map the raw file, take one channel's words, min/max, a
closed-form straight-line fit, savetxt. Both sides run as fresh processes,
warm page cache, best of --repeat runs.

numpy comes from Debian (python3-numpy); --install-numpy installs it with
apt-get when it is missing (as root). Nothing else installs anything.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def numpy_python():
    """The interpreter that has numpy: this one, or Debian's (where python3-numpy goes)."""
    for python in (sys.executable, "/usr/bin/python3"):
        if os.access(python, os.X_OK) and subprocess.run([python, "-c", "import numpy"],
                                                         capture_output=True).returncode == 0:
            return python
    return None


def install_numpy():
    if os.geteuid() != 0:
        sys.exit("side_by_side: installing numpy needs root (apt-get install python3-numpy)")
    subprocess.run(["apt-get", "install", "-y", "python3-numpy"], check=True)


def best_of(repeat, command):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
    return best


# ---- the numpy side, run as its own process: side_by_side.py --numpy JOB SET OUT
def settings_of(path):
    values = {}
    with open(path, "r", encoding="latin-1") as f:
        for line in f:
            m = re.match(r"\s*([^=\[]+?)\s*=\s*(.*?)\s*$", line)
            if m and m.group(1) not in values:
                values[m.group(1)] = m.group(2)
    return values


def raw_file_of(settings_path):
    stem, _ = os.path.splitext(settings_path)
    folder = os.path.dirname(settings_path) or "."
    candidates = [os.path.join(folder, n) for n in os.listdir(folder)
                  if os.path.join(folder, n).startswith(stem + ".") and os.path.join(folder, n) != settings_path]
    return max(candidates, key=os.path.getsize)


def numpy_job(job, settings_path, out_path):
    import numpy as np
    settings = settings_of(settings_path)
    channels = int(settings["NrChannels"])
    step_ms = 1000.0 / float(settings["SampleSpeedInHz"])
    words = np.memmap(raw_file_of(settings_path), dtype="<u2", mode="r")
    points = words.size // channels
    if job == "info":
        print(channels, points, step_ms)
        return
    # Channel 1: every channels-th word, the converter's 14 bits.
    codes = np.take(words, np.arange(points) * channels) & 0x3FFF
    values = codes * (5.0 / 16383.0)
    t = np.arange(points) * step_ms
    if job == "fit":
        n = float(points)
        sx, sy = t.sum(), values.sum()
        sxx, sxy = t @ t, t @ values
        slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
        print(slope, (sy - slope * sx) / n, values.min(), values.max())
    elif job == "export":
        np.savetxt(out_path, np.column_stack((t, values)), fmt=("%.4f", "%.6f"), delimiter=",", newline="\r\n")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--numpy":
        numpy_job(*sys.argv[2:5])
        return
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"), help="build folder")
    parser.add_argument("--mib", type=int, default=400, help="size of the generated set")
    parser.add_argument("--channels", type=int, default=5)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--jobs", default="info,fit,export", help="which of info, fit, export to run")
    parser.add_argument("--install-numpy", action="store_true", help="apt-get install python3-numpy when missing")
    args = parser.parse_args()

    python = numpy_python()
    if not python:
        if not args.install_numpy:
            sys.exit("side_by_side: numpy is missing; run again with --install-numpy")
        install_numpy()
        python = numpy_python()
        if not python:
            sys.exit("side_by_side: numpy was installed but no python3 imports it")
    cli = os.path.join(args.build, "app", "korvalis-cli", "korvalis-cli")
    gen = os.path.join(args.build, "tools", "datasetgen", "korvalis-gen")
    for tool in (cli, gen):
        if not os.access(tool, os.X_OK):
            sys.exit(f"side_by_side: {tool} is not built")

    work = tempfile.mkdtemp(prefix="side_by_side-")
    try:
        settings = subprocess.run([gen, "--dir", work, "--name", "big", "--large-mib", str(args.mib),
                                   "--channels", str(args.channels)],
                                  check=True, capture_output=True, text=True).stdout.strip()
        info = json.loads(subprocess.run([cli, "info", settings], check=True, capture_output=True,
                                         text=True).stdout)
        factor = info["time_factor"] or 1.0
        first = info["start_time_ms"] / factor
        last = (info["start_time_ms"] + (info["points_per_channel"] - 1) * info["time_step_ms"]) / factor
        span = ["--graph", "1", "--from", repr(first), "--to", repr(last)]
        out = os.path.join(work, "numpy.txt")
        me = [python, os.path.abspath(__file__), "--numpy"]
        jobs = [
            ("info", "info", [cli, "info", settings], me + ["info", settings, out]),
            ("fit", "fit (whole record, channel 1)", [cli, "fit", settings] + span, me + ["fit", settings, out]),
            ("export", "export data file (channel 1)", [cli, "export", settings] + span + ["--file"],
             me + ["export", settings, out]),
        ]
        wanted = args.jobs.split(",")
        jobs = [(name, ours, theirs) for key, name, ours, theirs in jobs if key in wanted]
        print(f"set: {args.mib} MiB, {args.channels} channels, {info['points_per_channel']} points a channel")
        print(f"{'job':34} {'korvalis-cli s':>15} {'numpy s':>10} {'ratio':>7}")
        for name, ours, theirs in jobs:
            subprocess.run(ours, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)  # warm the cache
            a = best_of(args.repeat, ours)
            b = best_of(args.repeat, theirs)
            print(f"{name:34} {a:15.3f} {b:10.3f} {a / b:7.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
