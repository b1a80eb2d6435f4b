#include "OnlineSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_online {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kb-online-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

namespace {

TestKey MakeKey(int bits) {
    static TempDir dir; // lives as long as the process
    TestKey k;
    k.privatePem = dir.path() / ("rsa" + std::to_string(bits) + ".pem");
    const auto pub = dir.path() / ("rsa" + std::to_string(bits) + ".pub.pem");
    if (Run({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:" + std::to_string(bits), "-out",
             k.privatePem.string()}) != 0 ||
        Run({"openssl", "pkey", "-in", k.privatePem.string(), "-pubout", "-out", pub.string()}) != 0)
        throw std::runtime_error("openssl could not make a test key");
    k.publicPem = ReadFile(pub);
    return k;
}

} // namespace

const TestKey& Rsa1024() {
    static const TestKey key = MakeKey(1024);
    return key;
}

const TestKey& Rsa2048() {
    static const TestKey key = MakeKey(2048);
    return key;
}

std::string OpensslSign(const TestKey& key, const std::string& text) {
    TempDir dir;
    const auto in = dir.path() / "in", sig = dir.path() / "sig", sig64 = dir.path() / "sig64";
    WriteFile(in, text);
    if (Run({"openssl", "dgst", "-sha1", "-sign", key.privatePem.string(), "-out", sig.string(), in.string()}) != 0 ||
        Run({"openssl", "base64", "-A", "-in", sig.string(), "-out", sig64.string()}) != 0)
        throw std::runtime_error("openssl could not sign");
    std::string b64 = ReadFile(sig64);
    while (!b64.empty() && (b64.back() == '\n' || b64.back() == '\r'))
        b64.pop_back();
    return b64;
}

std::string SignedEnvelope(const TestKey& key, const std::string& content) {
    TempDir dir;
    const auto in = dir.path() / "in", out = dir.path() / "out";
    WriteFile(in, content);
    if (Run({"openssl", "base64", "-A", "-in", in.string(), "-out", out.string()}) != 0)
        throw std::runtime_error("openssl base64 failed");
    std::string b64 = ReadFile(out);
    while (!b64.empty() && (b64.back() == '\n' || b64.back() == '\r'))
        b64.pop_back();
    return R"({"content":")" + b64 + R"(","signature":")" + OpensslSign(key, b64) + R"("})";
}

bool Drain(MainQueue& q, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        q.RunDue(0.005);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testing_online
