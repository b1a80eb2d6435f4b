/*
 * Helpers for the online tests: files, child processes, RSA keys, signed envelopes and a loop that
 * pumps a MainQueue. Keys and signatures come from the openssl command line, so the tests check
 * the game's own code against an independent implementation. SignedEnvelope and OpensslSign pass
 * data to openssl through files in a temporary directory.
 */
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

// A file that cannot be opened gives an empty string, not an error.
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

// Returns the exit status, or -1 if the program could not be started or was ended by a signal. No
// shell is involved, so arguments with blanks stay whole.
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

// privatePem holds a path, which openssl reads when signing, while publicPem holds the text
// itself.
TestKey MakeKey(int bits) {
    static TempDir dir; // lives as long as the process
    TestKey k;
    k.privatePem = dir.file("rsa" + std::to_string(bits) + ".pem");
    const auto pub = dir.file("rsa" + std::to_string(bits) + ".pub.pem");
    if (Run({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:" + std::to_string(bits), "-out",
             k.privatePem.string()}) != 0 ||
        Run({"openssl", "pkey", "-in", k.privatePem.string(), "-pubout", "-out", pub}) != 0)
        throw std::runtime_error("openssl could not make a test key");
    k.publicPem = ReadFile(pub);
    return k;
}

} // namespace

// Made on first use and then kept, since generating a key is slow.
const TestKey& Rsa1024() {
    static const TestKey key = MakeKey(1024);
    return key;
}

const TestKey& Rsa2048() {
    static const TestKey key = MakeKey(2048);
    return key;
}

const TestKey& OtherRsa2048() {
    static const TestKey key = MakeKey(2048);
    return key;
}

const TestKey& Rsa3072() {
    static const TestKey key = MakeKey(3072);
    return key;
}

std::string OpensslSign(const TestKey& key, const std::string& text) {
    TempDir dir;
    const auto in = dir.file("in"), sig = dir.file("sig"), sig64 = dir.file("sig64");
    WriteFile(in, text);
    if (Run({"openssl", "dgst", "-sha1", "-sign", key.privatePem.string(), "-out", sig, in}) != 0 ||
        Run({"openssl", "base64", "-A", "-in", sig, "-out", sig64}) != 0)
        throw std::runtime_error("openssl could not sign");
    std::string b64 = ReadFile(sig64);
    while (!b64.empty() && (b64.back() == '\n' || b64.back() == '\r'))
        b64.pop_back();
    return b64;
}

// The signature covers the Base64 text, not the content, so line ends have to go before signing.
std::string SignedEnvelope(const TestKey& key, const std::string& content) {
    TempDir dir;
    const auto in = dir.file("in"), out = dir.file("out");
    WriteFile(in, content);
    if (Run({"openssl", "base64", "-A", "-in", in, "-out", out}) != 0)
        throw std::runtime_error("openssl base64 failed");
    std::string b64 = ReadFile(out);
    while (!b64.empty() && (b64.back() == '\n' || b64.back() == '\r'))
        b64.pop_back();
    return R"({"content":")" + b64 + R"(","signature":")" + OpensslSign(key, b64) + R"("})";
}

// done is tested before the deadline, so a condition that already holds returns true without
// running the queue.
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
