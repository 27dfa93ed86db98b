// What a call costs on a connection of its own against one on a kept connection, over
// plain HTTP and over TLS, with the libcurl client on the loop and a loopback server in
// this program (1 KiB JSON reply). A web-service call (POST) now always opens a new
// connection and closes it after; a GET of the same reply rides the kept one, as every call
// did before.
//   bench_http_connection --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/curl_http.h"
#include "engine/files.h"
#include "engine/loop.h"

namespace {

namespace fs = std::filesystem;

const std::string kReply = "{\"status\":\"success\",\"data\":\"" + std::string(1024 - 31, 'x') + "\"}";

// A self-signed certificate for 127.0.0.1, and its PEM file for the client to trust.
struct Certificate {
    Certificate() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* subject = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, subject);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
            X509_add_ext(cert, san, -1);
            X509_EXTENSION_free(san);
        }
        X509_sign(cert, key, EVP_sha256());
        pem = fs::temp_directory_path() / ("velora-bench-cert-" + std::to_string(::getpid()) + ".pem");
        std::FILE* out = std::fopen(pem.c_str(), "w");
        PEM_write_X509(out, cert);
        std::fclose(out);
    }
    ~Certificate() {
        fs::remove(pem);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    fs::path pem;
};

Certificate& certificate() {
    static Certificate instance;
    return instance;
}

struct Server {
    explicit Server(bool tls)
        : http(tls ? std::unique_ptr<httplib::Server>(
                         new httplib::SSLServer(certificate().cert, certificate().key))
                   : std::make_unique<httplib::Server>()),
          scheme(tls ? "https" : "http") {
        http->Post("/api/webservice.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kReply, "application/json");
        });
        http->Get("/api/webservice.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kReply, "application/json");
        });
        http->set_tcp_nodelay(true);
        http->set_keep_alive_max_count(1'000'000);
        port = http->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http->listen_after_bind(); });
        while (!http->is_running()) std::this_thread::yield();
    }
    ~Server() {
        http->stop();
        thread.join();
    }
    std::string url() const {
        return scheme + "://127.0.0.1:" + std::to_string(port) + "/api/webservice.php";
    }

    std::unique_ptr<httplib::Server> http;
    std::string scheme;
    std::thread thread;
    int port = 0;
};

Server& server(bool tls) {
    static Server plain(false);
    static Server secure(true);
    return tls ? secure : plain;
}

struct Client {
    Client()
        : files(fs::temp_directory_path() / "velora-bench-connection"),
          loop(clock),
          http(loop, files, limits()) {}
    static eng::HttpLimits limits() {
        eng::HttpLimits l;
        l.trustedCertificates = certificate().pem.string();
        return l;
    }
    // One call, the loop run until it has answered.
    void call(const std::string& url, bool post) {
        bool done = false;
        eng::HttpRequest req{post ? "POST" : "GET", url, {{"Accept-Language", "en-US"}}, {}};
        if (post) {
            req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
            req.body = "service=GetStampSum&memberid=1234";
        }
        http.request(std::move(req), [&](const eng::HttpResponse& r) {
            if (!r.ok()) {
                std::fprintf(stderr, "call failed: %s\n", r.errorMessage.c_str());
                std::abort();
            }
            done = true;
        });
        while (!done) loop.waitAndRun(1000);
    }
    eng::Files files;
    eng::SteadyClock clock;
    eng::Loop loop;
    eng::CurlHttpClient http;
};

// Arg 0: 1 for TLS; arg 1: 1 for a web-service POST on a new connection, 0 for a GET on
// the kept one.
void BM_Call(benchmark::State& state) {
    const bool tls = state.range(0) != 0;
    const bool post = state.range(1) != 0;
    const std::string url = server(tls).url();
    Client client;
    client.call(url, post);  // the first connection (and TLS session) outside the timing
    for (auto _ : state) client.call(url, post);
}
BENCHMARK(BM_Call)
    ->ArgNames({"tls", "newConnection"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
