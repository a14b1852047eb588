"""What the bench scripts share: the Release build of the benchmarks, the
generated tree cached between runs, the peers they are timed against, and
the timing of one run."""

import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CACHE = os.path.join(os.path.expanduser("~"), ".cache", "orvella-bench")
MAKE_TREE = os.path.join(ROOT, "bench", "make-tree")


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def note(text):
    print(text, file=sys.stderr)


def build_release(build, targets):
    """Builds the targets in the Release build folder without sanitizers and
    returns its folder of benchmarks; shows the build's output only when it fails."""
    for command in (["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                     "-DORVELLA_BUILD_TESTS=OFF", "-DORVELLA_BUILD_BENCH=ON"],
                    ["cmake", "--build", build, "--target"] + targets):
        built = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if built.returncode != 0:
            sys.exit("%s\n%s: the Release build in %s failed"
                     % (built.stdout[-6000:], os.path.basename(sys.argv[0]), build))
    return os.path.join(build, "bench")


def install_peers():
    run([os.path.join(ROOT, "scripts", "install-deps"), os.path.join(ROOT, "bench", "packages.txt")])


def make_tree(entries, seed):
    """The cached tree of that size and seed, made by this version of make-tree."""
    with open(MAKE_TREE, "rb") as script:
        version = hashlib.sha256(script.read()).hexdigest()[:10]
    prefix = "tree-%d-seed%d-" % (entries, seed)
    tree = os.path.join(CACHE, prefix + version)
    done = tree + ".done"
    if os.path.exists(done):
        return tree
    os.makedirs(CACHE, exist_ok=True)
    for stale in os.listdir(CACHE):  # trees of an older generator: never used again
        if stale.startswith(prefix) and not stale.startswith(prefix + version):
            path = os.path.join(CACHE, stale)
            note("Removing %s, made by an older make-tree …" % path)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
    note("Making a tree of %d entries in %s …" % (entries, tree))
    run([sys.executable, MAKE_TREE, tree, "--entries", str(entries), "--seed", str(seed), "--force"],
        stdout=sys.stderr)
    with open(done, "w") as marker:
        marker.write("complete\n")
    return tree


def timed(command):
    """Wall seconds, CPU seconds and peak resident bytes of one run, with its output.

    GNU time reports the CPU time and peak resident set of the tool alone: a
    child spawned straight from this script would be charged with the
    script's own resident set, which it shares until it executes the tool.
    The wall time is taken here, finer than time's hundredths.
    """
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", report.name] + command,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, text=True)
        wall = time.perf_counter() - start
        user, system, kilobytes = report.read().split()[-3:]
    return wall, float(user) + float(system), int(kilobytes) * 1024, result.stdout


def paired_ratio(samples, name, base):
    """The median over the rounds of name's wall time divided by base's in the same round."""
    return statistics.median(a[0] / b[0] for a, b in zip(samples[name], samples[base]))
