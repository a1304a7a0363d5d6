/*
 * Makes real HTTPS requests to a local server to pin down which certificates CurlHttpClient
 * accepts. For each case a new self-signed certificate is written to a temporary folder, served
 * from a second thread and fetched once, and only the outcome goes back to the test. Two things
 * vary: the name in the certificate, and whether the client gets that certificate as its CA file.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <thread>

#include "platform/engine/http_client.h"
#include "platform/temp_dir.h"

namespace t2::engine {
namespace {

using namespace std::chrono_literals;

// Writes a self-signed certificate for `subjectAltName` and its key into `dir`.
void MakeCertificate(const std::filesystem::path& dir, const char* subjectAltName) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* x = X509_new();
  // The version field counts from zero, so 2 means X.509 v3, which extensions need.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  // A start one minute in the past makes the certificate valid at once, even if the clock is read
  // slightly earlier elsewhere.
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("t2 test"), -1, -1, 0);
  // With the issuer equal to the subject, the certificate can serve as its own CA file.
  X509_set_issuer_name(x, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, subjectAltName}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    // X509_add_ext stores a copy, so ext still has to be freed here.
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers the fields and extensions set above.
  X509_sign(x, key, EVP_sha256());
  BIO* certOut = BIO_new_file((dir / "cert.pem").c_str(), "w");
  PEM_write_bio_X509(certOut, x);
  BIO_free(certOut);
  BIO* keyOut = BIO_new_file((dir / "key.pem").c_str(), "w");
  PEM_write_bio_PrivateKey(keyOut, key, nullptr, nullptr, 0, nullptr, nullptr);
  BIO_free(keyOut);
  X509_free(x);
  EVP_PKEY_free(key);
}

HttpOutcome FetchOver(const char* subjectAltName, bool trustIt) {
  // Declared first, so the folder with the PEM files outlives the server that uses them.
  test::TempDir dir;
  MakeCertificate(dir.Path(), subjectAltName);
  httplib::SSLServer server((dir.Path() / "cert.pem").c_str(), (dir.Path() / "key.pem").c_str());
  server.Get("/", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("secure", "text/plain"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);
  HttpOutcome outcome;
  {
    CurlHttpClient client;
    HttpRequest rq;
    rq.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    if (trustIt) rq.caFile = (dir.Path() / "cert.pem").string();
    auto ex = client.Send(rq);
    // The deadline keeps a stuck transfer from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!ex->IsDone() && std::chrono::steady_clock::now() < deadline) {
      client.Poll();
      std::this_thread::sleep_for(2ms);
    }
    outcome = ex->Response().outcome;
    if (outcome == HttpOutcome::Completed) {
      EXPECT_EQ(ex->Response().body, "secure");
    }
  }
  // stop() makes listen_after_bind return; without it the join would wait forever.
  server.stop();
  t.join();
  return outcome;
}

TEST(HttpCertificateTest, OnlyATrustedCertificateNamingTheHostIsAccepted) {
  struct Case {
    const char* san;
    bool trusted;
    HttpOutcome expected;
  };
  const std::vector<Case> cases = {
      {"IP:127.0.0.1", false, HttpOutcome::CertificateRejected},       // unknown issuer
      {"DNS:game.example", true, HttpOutcome::CertificateRejected},    // trusted, but another host
      {"IP:127.0.0.1", true, HttpOutcome::Completed},
  };
  for (const Case& c : cases) EXPECT_EQ(FetchOver(c.san, c.trusted), c.expected) << c.san << " " << c.trusted;
}

}  // namespace
}  // namespace t2::engine
