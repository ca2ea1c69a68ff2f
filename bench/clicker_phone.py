#!/usr/bin/env python3
"""The phone side of bench/clicker_load.sh, inside its network namespace.

  clicker_phone.py pair <status.json>
      pairs like the phone page and prints "<clicker path> <present token> <device token>"
  clicker_phone.py flood <clicker path> <device token> <seconds>
      opens sockets that send a partial request head and then one header byte
      a second, from several loopback source addresses, while the phone at
      127.0.0.1 sends a step every half second; prints what happened to both
"""
import http.client
import json
import resource
import socket
import statistics
import sys
import time

SERVER = ("127.0.0.1", 17890)
HOST = "127.0.0.1:17890"
ORIGIN = "http://127.0.0.1:17890"

# Spread over several addresses, each below the server's per-address cap of
# 64, plus one address that opens more than the cap allows.
SPREAD_ADDRESSES = [f"127.0.0.{n}" for n in range(2, 10)]
SOCKETS_PER_SPREAD_ADDRESS = 50
GREEDY_ADDRESS = "127.0.0.10"
GREEDY_SOCKETS = 100
STEP_EVERY_S = 0.5
TRICKLE_EVERY_S = 1.0


def post(path, body, extra_headers=None):
    connection = http.client.HTTPConnection(*SERVER, timeout=20, source_address=("127.0.0.1", 0))
    headers = {"Host": HOST, "Origin": ORIGIN, "Content-Type": "application/json"}
    headers.update(extra_headers or {})
    started = time.monotonic()
    try:
        connection.request("POST", path, body=json.dumps(body), headers=headers)
        response = connection.getresponse()
        return response.status, response.read(), (time.monotonic() - started) * 1000
    except OSError:
        return 0, b"", (time.monotonic() - started) * 1000
    finally:
        connection.close()


def pair(status_file):
    with open(status_file, encoding="utf-8") as f:
        status = json.load(f)
    clicker_path = status["lan_url"][len(status["lan_base_url"]):]
    code, body, _ = post(clicker_path + "/pair", {"pairing_code": status["pairing_code"]})
    if code != 200:
        sys.exit(f"pairing answered {code}")
    print(clicker_path, status["present_token"], json.loads(body)["device_token"])


def open_slow_head(source):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind((source, 0))
    sock.settimeout(5)
    sock.connect(SERVER)
    sock.sendall(f"GET /health HTTP/1.1\r\nHost: {HOST}\r\nX-Slow: ".encode())
    sock.setblocking(False)
    return sock


def closed_by_server(sock):
    try:
        return sock.recv(4096) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True


def flood(clicker_path, device_token, seconds):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    started = time.monotonic()
    # [group, socket, seconds after the start when the server closed it]
    slow = []
    for address in SPREAD_ADDRESSES:
        slow += [["spread", open_slow_head(address), None] for _ in range(SOCKETS_PER_SPREAD_ADDRESS)]
    slow += [["greedy", open_slow_head(GREEDY_ADDRESS), None] for _ in range(GREEDY_SOCKETS)]

    steps = []  # (status, milliseconds)
    next_step = next_trickle = time.monotonic()
    while time.monotonic() - started < seconds:
        now = time.monotonic()
        if now >= next_trickle:
            next_trickle += TRICKLE_EVERY_S
            for entry in slow:
                if entry[2] is not None:
                    continue
                if closed_by_server(entry[1]):
                    entry[2] = now - started
                    continue
                try:
                    entry[1].send(b"a")
                except OSError:
                    entry[2] = now - started
        if now >= next_step:
            next_step += STEP_EVERY_S
            code, _, ms = post(clicker_path + "/step", {"direction": 1}, {"X-Quarn-Device-Token": device_token})
            steps.append((code, ms))
        time.sleep(0.02)
    for entry in slow:
        if entry[2] is None and closed_by_server(entry[1]):
            entry[2] = time.monotonic() - started
        entry[1].close()

    def describe(group, total):
        closed = [e[2] for e in slow if e[0] == group and e[2] is not None]
        at_once = [t for t in closed if t < 2]
        later = [t for t in closed if t >= 2]
        later_text = f"{len(later)} (after {min(later):.1f}-{max(later):.1f} s)" if later else "0"
        return f"{group:<7} {total:>7} {len(at_once):>15} {later_text:>28} {total - len(closed):>12}"

    spread_total = len(SPREAD_ADDRESSES) * SOCKETS_PER_SPREAD_ADDRESS
    print(f"slow heads for {seconds:.0f} s: {spread_total} sockets from {len(SPREAD_ADDRESSES)} addresses "
          f"({SOCKETS_PER_SPREAD_ADDRESS} each) and {GREEDY_SOCKETS} from {GREEDY_ADDRESS}")
    print(f"{'group':<7} {'sockets':>7} {'closed at once':>15} {'closed later':>28} {'still open':>12}")
    print(describe("spread", spread_total))
    print(describe("greedy", GREEDY_SOCKETS))
    answered = [ms for code, ms in steps if code == 200]
    print(f"phone steps from 127.0.0.1 during the flood: {len(answered)} of {len(steps)} answered 200", end="")
    if answered:
        print(f", median {statistics.median(answered):.1f} ms, max {max(answered):.1f} ms")
    else:
        print()
    print("step route still answered during the flood:", "yes" if answered and len(answered) == len(steps) else "NO")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "pair":
        pair(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "flood":
        flood(sys.argv[2], sys.argv[3], float(sys.argv[4]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
