#pragma once

#include <string>

// Opens TLS for librtmp over an already connected socket, in place of librtmp's own set-up,
// which checks no certificate, names no server (SNI) and cannot read past the messages a
// TLS 1.3 server sends after its handshake. Here: at most TLS 1.2, the server name sent,
// and the certificate chain checked against the system's trusted authorities (plus the PEM
// file named by SSL_CERT_FILE, when set) and against the host name or address we asked
// for. The connector owns the credentials the session uses: it must outlive the session.
// Used on the thread that connects (the stream engine's worker).
class TlsConnector
{
public:
    TlsConnector();
    ~TlsConnector();

    TlsConnector(const TlsConnector&) = delete;
    TlsConnector& operator=(const TlsConnector&) = delete;

    // The established session (a gnutls_session_t, to be handed to librtmp, which closes and
    // frees it), or null when the handshake or the certificate check failed; `reason` then
    // says why and `certificateRejected` tells a refused certificate from other failures.
    void* handshake(int socket, const std::string& hostName, std::string& reason, bool& certificateRejected);

private:
    void* credentials = nullptr;
};
