#!/usr/bin/python3
"""The same exchange as write_data, done with pyserial; prints each call's duration in
microseconds, one per line. Same arguments as write_data_bench."""
import argparse
import sys
import time

import serial


def exchange(port, timeout_ms, request):
    timeout = timeout_ms / 1000
    line = serial.Serial(port, 115200, bytesize=serial.EIGHTBITS, parity=serial.PARITY_NONE,
                         stopbits=serial.STOPBITS_ONE, xonxoff=False, rtscts=False,
                         timeout=timeout, write_timeout=timeout, exclusive=True)
    try:
        line.write(request)
        line.flush()
        try:
            line.dtr = True
        except OSError:
            pass  # not checked, as in write_data; a pseudo-terminal has no modem lines
        reply = bytearray()
        while True:
            # Waits up to the timeout for the first byte, then takes whatever is there.
            chunk = line.read(max(1, line.in_waiting))
            if not chunk:
                return bytes(reply)
            reply += chunk
    finally:
        line.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", required=True)
    parser.add_argument("--timeout", type=int, default=50)
    parser.add_argument("--data", default="")
    parser.add_argument("--reps", type=int, default=10)
    parser.add_argument("--expect-bytes", type=int, default=-1)
    args = parser.parse_args()
    request = bytes(int(token, 16) for token in args.data.split())
    for _ in range(args.reps):
        start = time.monotonic_ns()
        reply = exchange(args.port, args.timeout, request)
        took = time.monotonic_ns() - start
        if args.expect_bytes >= 0 and len(reply) != args.expect_bytes:
            sys.exit(f"pyserial_peer: expected {args.expect_bytes} reply bytes, got {len(reply)}")
        print(took // 1000, flush=True)


if __name__ == "__main__":
    main()
