#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace testing_support {
namespace {

// A throw-away EC key and a self-signed certificate for 127.0.0.1, made in memory.
std::unique_ptr<httplib::Server> makeSelfSignedServer() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("cannot make a test certificate");
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                             -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  auto server = std::make_unique<httplib::SSLServer>(cert, key);  // keeps its own references
  X509_free(cert);
  EVP_PKEY_free(key);
  return server;
}

// The port of one end of a socket, as getsockname or getpeername gives it; -1 when it has none on IPv4.
int portOf(int fd, int (*end)(int, sockaddr*, socklen_t*)) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (end(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET) return -1;
  return ntohs(address.sin_port);
}

}  // namespace

LoopbackServer::LoopbackServer(Tls tls) : tls_(tls == Tls::SelfSigned) {
  server_ = tls_ ? makeSelfSignedServer() : std::make_unique<httplib::Server>();
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(100'000);
  server_->set_keep_alive_timeout(2);
  // Each kept-alive connection holds a thread until its client lets go: enough for many parallel clients.
  server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
  int listener = -1;
  server_->set_socket_options([&listener](socket_t sock) {
    httplib::default_socket_options(sock);
    listener = sock;
  });
  // Listening from here on: early clients wait in the backlog until Start.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0 || listener < 0) throw std::runtime_error("cannot bind a loopback port");
  // cpp-httplib listens with a backlog of 5; a burst of parallel clients would overflow it, and the kernel
  // drops the extra connection attempts, which the clients retry only a second later.
  ::listen(listener, SOMAXCONN);
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  // cpp-httplib closes its listening socket only when stopped while listening, so a server that never
  // started starts now, to let go of its port.
  Start();
  while (!server_->is_running() && !finished_) std::this_thread::yield();
  server_->stop();
  thread_.join();
}

void LoopbackServer::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    finished_ = true;
  });
}

std::string LoopbackServer::url(std::string_view path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackServer::Stall(std::chrono::milliseconds max) {
  std::unique_lock lock(mutex_);
  stopping_.wait_for(lock, max, [this] { return stopped_; });
}

// cpp-httplib keeps its sockets to itself: the connection is the socket on our port whose peer is the
// request's remote port.
void LoopbackServer::DropConnection(const httplib::Request& request) {
  std::vector<int> fds;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') fds.push_back(std::atoi(entry->d_name));
    closedir(dir);
  }
  for (int fd : fds)
    if (portOf(fd, getsockname) == port_ && portOf(fd, getpeername) == request.remote_port) {
      shutdown(fd, SHUT_RDWR);
      return;
    }
}

}  // namespace testing_support
