/*
 * The constructor loads the trusted authorities once. Each handshake then builds a session on
 * those credentials, limits it to TLS 1.2 or older, sends the server name and checks the
 * certificate during the handshake. It returns the session, or destroys it and explains the
 * failure.
 */
#include "platform/net/TlsConnector.h"

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <arpa/inet.h>

#include <cstdlib>

namespace {

// librtmp reads a TLS 1.3 session's post-handshake messages as a failure; TLS 1.2 it reads.
const char* const tlsPriorities = "NORMAL:-VERS-TLS1.3";

// Address literals, IPv4 or IPv6, get no server-name extension. The buffer is sized for an IPv6
// address and so fits either kind.
bool isAddressLiteral(const std::string& hostName)
{
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, hostName.c_str(), buffer) == 1 || inet_pton(AF_INET6, hostName.c_str(), buffer) == 1;
}

std::string verificationText(gnutls_session_t session)
{
    const unsigned int status = gnutls_session_get_verify_cert_status(session);
    gnutls_datum_t text{};
    if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) < 0)
        return "the certificate is not trusted";
    std::string result(reinterpret_cast<const char*>(text.data), text.size);
    gnutls_free(text.data);
    return result;
}

} // namespace

TlsConnector::TlsConnector()
{
    gnutls_certificate_credentials_t created;
    // On failure, credentials stay null and every handshake reports no session.
    if (gnutls_certificate_allocate_credentials(&created) < 0)
        return;
    gnutls_certificate_set_x509_system_trust(created);
    const char* extraFile = std::getenv("SSL_CERT_FILE");
    // An extra trust file adds to the system list. A failure to load either source is ignored.
    if (extraFile && *extraFile)
        gnutls_certificate_set_x509_trust_file(created, extraFile, GNUTLS_X509_FMT_PEM);
    credentials = created;
}

TlsConnector::~TlsConnector()
{
    if (credentials)
        gnutls_certificate_free_credentials(static_cast<gnutls_certificate_credentials_t>(credentials));
}

void* TlsConnector::handshake(int socket, const std::string& hostName, std::string& reason, bool& certificateRejected)
{
    certificateRejected = false;
    gnutls_session_t session;
    if (!credentials || gnutls_init(&session, GNUTLS_CLIENT) < 0) {
        reason = "no TLS session";
        return nullptr;
    }
    const char* errorPosition = nullptr;
    int result = gnutls_priority_set_direct(session, tlsPriorities, &errorPosition);
    if (result >= 0)
        result = gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, credentials);
    if (result >= 0 && !isAddressLiteral(hostName))
        result = gnutls_server_name_set(session, GNUTLS_NAME_DNS, hostName.data(), hostName.size());
    if (result >= 0) {
        // The chain is checked inside gnutls_handshake against this name, so a mismatch fails the
        // handshake itself.
        gnutls_session_set_verify_cert(session, hostName.c_str(), 0);
        gnutls_transport_set_int(session, socket);
        gnutls_handshake_set_timeout(session, GNUTLS_DEFAULT_HANDSHAKE_TIMEOUT);
        // Non-fatal codes, such as an interrupted or would-block transfer, retry the handshake. A
        // fatal code ends it.
        do {
            result = gnutls_handshake(session);
        } while (result < 0 && !gnutls_error_is_fatal(result));
    }
    if (result < 0) {
        // Only a verification error gets the detailed status text; other failures use the
        // library's message.
        certificateRejected = result == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR;
        reason = certificateRejected ? verificationText(session) : gnutls_strerror(result);
        gnutls_deinit(session);
        return nullptr;
    }
    return session;
}
