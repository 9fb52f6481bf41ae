#!/usr/bin/env python3
"""Test-only TLS front for a plain TCP server on 127.0.0.1.

Usage: tls_proxy.py CERT KEY LISTEN_PORT TARGET_PORT
Accepts TLS on 127.0.0.1:LISTEN_PORT with CERT/KEY and relays each connection's bytes to
127.0.0.1:TARGET_PORT. Runs until killed.
"""
import select
import socket
import ssl
import sys
import threading


def serve(client, context, target_port):
    """Relays one connection in one thread: OpenSSL objects must not be read and written
    from two threads at once."""
    try:
        secure = context.wrap_socket(client, server_side=True)
    except (ssl.SSLError, OSError):
        client.close()
        return
    try:
        upstream = socket.create_connection(("127.0.0.1", target_port), timeout=10)
        upstream.settimeout(None)
    except OSError:
        secure.close()
        return
    try:
        while True:
            readable = [secure] if secure.pending() else select.select([secure, upstream], [], [], 60)[0]
            if not readable:
                break
            for source in readable:
                data = source.recv(65536)
                if not data:
                    return
                (upstream if source is secure else secure).sendall(data)
    except (ssl.SSLError, OSError):
        pass
    finally:
        for s in (secure, upstream):
            try:
                s.close()
            except OSError:
                pass


def main():
    cert, key, listen_port, target_port = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", listen_port))
    listener.listen(8)
    print("ready", flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, context, target_port), daemon=True).start()


if __name__ == "__main__":
    main()
