#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/MainQueue.h"
#include "harness/TempDir.h"

namespace testing_online {

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& bytes);

// Runs a program (found on PATH, no shell) and returns its exit status.
int Run(const std::vector<std::string>& argv);

// A key pair made by the openssl command-line tool, so the client's verification is checked
// against an implementation other than its own. Made once per test process.
struct TestKey {
    std::filesystem::path privatePem;
    std::string publicPem; // SubjectPublicKeyInfo PEM text
};
const TestKey& Rsa1024(); // too short for either side: refused
const TestKey& Rsa2048();
const TestKey& OtherRsa2048();
const TestKey& Rsa3072();

// The Base64 of an RSASSA-PKCS1-v1_5 / SHA-1 signature over `text`, made by `openssl dgst`.
std::string OpensslSign(const TestKey& key, const std::string& text);

// The answer envelope a check-in server sends for `content`: {"content": B64, "signature": B64},
// the content's Base64 made by the `base64` tool's counterpart in openssl.
std::string SignedEnvelope(const TestKey& key, const std::string& content);

// Runs the game thread's queue until `done` holds; false if it never did (a safety net only).
bool Drain(MainQueue& q, const std::function<bool()>& done, double seconds = 60.0);

} // namespace testing_online
