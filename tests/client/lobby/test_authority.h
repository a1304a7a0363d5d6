/*
 * TLS tests take their file paths from one shared object. The first Get makes the files and later
 * calls reuse them; Made tells whether that worked, so check it before using a path. A client that
 * trusts CaFile can verify a server running with CertFile and KeyFile.
 */
#pragma once
// A private certificate authority and a loopback server certificate (127.0.0.1), made with
// openssl once per test program and removed when it ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace t2::test {

class TestAuthority {
 public:
  static const TestAuthority& Get() {
    static const TestAuthority authority;
    return authority;
  }
  bool Made() const { return made_; }
  std::string CaFile() const { return (dir_ / "ca.pem").string(); }
  std::string CertFile() const { return (dir_ / "server.pem").string(); }
  std::string KeyFile() const { return (dir_ / "server.key").string(); }

 private:
  TestAuthority() {
    // The process id keeps test programs running side by side out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("t2-client-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The steps are joined by &&, so the exit status is 0 only if all of them worked.
    const std::string script =
        "cd '" + dir_.string() + "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
        "-subj '/CN=t2 test authority' >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
        "-subj '/CN=127.0.0.1' >/dev/null 2>&1 && "
        "printf 'subjectAltName=IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > ext.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
        "-out server.pem -days 2 -extfile ext.cnf >/dev/null 2>&1";
    made_ = std::system(script.c_str()) == 0;
  }
  ~TestAuthority() {
    // With an error code remove_all reports failure instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
  bool made_ = false;
};

}  // namespace t2::test
