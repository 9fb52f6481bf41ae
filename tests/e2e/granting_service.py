#!/usr/bin/env python3
"""The HTTPS test service of tests/service, granting a destination of the caller's choice.

The service's own grant points at an address no test can publish to; the end-to-end tests
need a login that hands out their local RTMP server. Usage:
  granting_service.py <stream url> <stream key> <arguments of zuv_test_service.py...>
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "service"))

import zuv_test_service as service  # noqa: E402


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    url, key = sys.argv[1], sys.argv[2]
    service.GRANTED.clear()
    service.GRANTED.update({"streamKey": key, "streamUrl": url})
    sys.argv = [sys.argv[0]] + sys.argv[3:]
    service.main()


if __name__ == "__main__":
    main()
