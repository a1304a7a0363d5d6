#!/usr/bin/env python3
"""Load run of the dedicated game server on loopback.

For each G: one game-server process pinned to one core with G games (mode 1, map 1, the
default mission with its computer units), 4 bot players per game, a warm-up, then a
measured window. Reports the loop's tick time (median, p99), the same per game, CPU
seconds per game-second and memory per game, and the largest G whose p99 tick stays
under 50 ms.

  bench/server/load.py [--build DIR] [--games 1,10,50,100] [--warmup S] [--seconds S] [--core N]
                       [--bot-cores LIST] [--perf DIR]

--bot-cores pins the bots (a taskset list such as 4-7); --perf records the server's profile
over the measured window into DIR/perf-G.data.
"""
import argparse
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TICK = re.compile(r": tick (\d+) us, games (\d+), peers (\d+)(?:, cpu (\d+) us)?")
CLK = os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(path, pattern, proc, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path):
            m = re.search(pattern, open(path, errors="replace").read())
            if m:
                return m
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    sys.exit("load: %s did not start; see %s" % (proc.args[0], path))


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK


def rss_mb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024.0
    return 0.0


def percentile(values, p):
    if not values:
        return 0.0
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p * (len(values) - 1))))]


def run(build, games, warmup, seconds, core, work, bot_cores=None, perf_dir=None):
    bots = 4 * games
    api_log = os.path.join(work, "api-%d.log" % games)
    players = []
    for i in range(bots):
        players += ["--player", "load%d=U_Greyhound:1:0" % (i + 1)]
    api = subprocess.Popen([os.path.join(build, "tools/local_api/local-api"), "--port", "0"] + players,
                           stdout=open(api_log, "w"), stderr=subprocess.STDOUT)
    api_port = wait_for(api_log, r"listening on http://127\.0\.0\.1:(\d+)/", api).group(1)

    port = free_port()
    server_log = os.path.join(work, "server-%d.log" % games)
    config = {
        "server": {"name": "load", "region": "local", "host": "127.0.0.1", "port": port,
                   "min_message_size": 1, "max_message_size": 2042, "max_user_count": bots + 8,
                   "api_uri": "http://127.0.0.1:%s/" % api_port, "enable_status_report": False,
                   "enable_cipher": True},
        "log": {"path": server_log, "level": "debug"},
        "game": {"modes": [{"game_mode": 1, "map_id": 1, "max_user_count": 4, "game_data": ""}] * games},
    }
    config_file = os.path.join(work, "server-%d.json" % games)
    json.dump(config, open(config_file, "w"))
    server = subprocess.Popen(["taskset", "-c", str(core), os.path.join(build, "apps/game-server"),
                               "--config", config_file, "--listen", "127.0.0.1"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(server_log, r"Init: listening on", server)
    # A list of many games does not fit one frame: the bots take the ids from the log.
    ids = re.findall(r"game ([0-9a-f-]{36}) created", open(server_log).read())

    bots_log = os.path.join(work, "bots-%d.log" % games)
    pin = ["taskset", "-c", bot_cores] if bot_cores else []
    bot_proc = subprocess.Popen(pin + [os.path.join(build, "tools/bots/bots"), "--port", str(port), "--count", str(bots),
                                 "--per-game", "4", "--user-prefix", "load", "--game-ids", ",".join(ids),
                                 "--duration", str(int(warmup + seconds + 5))],
                                stdout=open(bots_log, "w"), stderr=subprocess.STDOUT)
    time.sleep(warmup)
    offset = os.path.getsize(server_log)
    perf = None
    if perf_dir:
        perf = subprocess.Popen(["perf", "record", "-g", "-q", "-p", str(server.pid), "-o",
                                 os.path.join(perf_dir, "perf-%d.data" % games)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cpu0, t0 = cpu_seconds(server.pid), time.time()
    bots0 = cpu_seconds(bot_proc.pid)
    time.sleep(seconds)
    cpu1, t1 = cpu_seconds(server.pid), time.time()
    bots1 = cpu_seconds(bot_proc.pid)
    if perf:
        perf.send_signal(signal.SIGINT)
        perf.wait(timeout=60)
    rss = rss_mb(server.pid)
    with open(server_log, errors="replace") as f:
        f.seek(offset)
        text = f.read()
    ticks = []
    cpus = []
    for m in TICK.finditer(text):
        if int(m.group(3)) >= bots:
            ticks.append(int(m.group(1)) / 1000.0)
            if m.group(4):
                cpus.append(int(m.group(4)) / 1000.0)

    bot_proc.send_signal(signal.SIGTERM)
    bot_proc.wait(timeout=30)
    server.send_signal(signal.SIGTERM)
    server.wait(timeout=30)
    api.send_signal(signal.SIGTERM)
    api.wait(timeout=30)
    played = re.search(r"done: (\d+)/(\d+) played", open(bots_log).read())
    return {
        "games": games, "ticks": len(ticks),
        "median": percentile(ticks, 0.5), "p99": percentile(ticks, 0.99),
        "cpu_median": percentile(cpus, 0.5), "cpu_p99": percentile(cpus, 0.99),
        "cpu": (cpu1 - cpu0) / ((t1 - t0) * games), "rss": rss,
        "server_cores": (cpu1 - cpu0) / (t1 - t0), "bot_cores": (bots1 - bots0) / (t1 - t0),
        "played": played.group(0) if played else "bots did not finish",
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--games", default="1,10,50,100")
    ap.add_argument("--warmup", type=float, default=5)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--core", type=int, default=1)
    ap.add_argument("--bot-cores", default=None)
    ap.add_argument("--perf", default=None)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="t2-load-")
    rows = [run(args.build, int(g), args.warmup, args.seconds, args.core, work, args.bot_cores, args.perf)
            for g in args.games.split(",")]
    print("| G | ticks | loop tick median ms | loop tick p99 ms | tick CPU median ms | tick CPU p99 ms "
          "| per game median ms | per game p99 ms "
          "| CPU s per game-s | server cores | bot cores | RSS MB | MB per game over G=1 | bots |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    base = next((r for r in rows if r["games"] == 1), None)
    for r in rows:
        g = r["games"]
        extra = "%.2f" % ((r["rss"] - base["rss"]) / (g - 1)) if base and g > 1 else "-"
        print("| %d | %d | %.2f | %.2f | %.2f | %.2f | %.3f | %.3f | %.4f | %.2f | %.2f | %.1f | %s | %s |" % (
            g, r["ticks"], r["median"], r["p99"], r["cpu_median"], r["cpu_p99"], r["median"] / g, r["p99"] / g, r["cpu"], r["server_cores"],
            r["bot_cores"], r["rss"], extra, r["played"]))
    ok = [r["games"] for r in rows if r["ticks"] > 0 and r["p99"] < 50.0]
    print("largest G with the loop's p99 tick under 50 ms on one core: %s" % (max(ok) if ok else "none"))
    print("logs: %s; load average %s" % (work, " ".join(open("/proc/loadavg").read().split()[:3])))


if __name__ == "__main__":
    main()
