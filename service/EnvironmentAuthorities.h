#pragma once

// Certificate authorities named in the environment by the usual OpenSSL variables:
// SSL_CERT_FILE (a PEM bundle) and SSL_CERT_DIR (folders of PEM files, separated by ':').
// OpenSSL-based tools trust them beside the system's own; Qt reads only its fixed system
// folders, so without this a company's or a test's own authority would be refused.
// Verification itself stays as strict as before. Used on the main thread.
namespace EnvironmentAuthorities {

// Adds those authorities, with the system's, to Qt's default TLS configuration, once per
// process; does nothing when the variables name no certificate.
void trustInDefaultConfiguration();

} // namespace EnvironmentAuthorities
