#pragma once

// The check-in commands run as real processes, and a client that checks in as the game does.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace checkin_process {

struct Result {
    int status = -1; // exit status, -1 when killed or not started
    std::string out;
    std::string err;
};

// Runs kickbrawl with `args` (no shell) and collects both outputs.
Result Kickbrawl(const std::vector<std::string>& args);

// Runs a program found on PATH; its exit status.
int Run(const std::vector<std::string>& argv);

// A fresh RSA key pair made by the openssl tool: key.pem and pub.pem under `dir`.
struct KeyPair {
    std::string privatePem; // file
    std::string publicPem;  // file
};
KeyPair MakeKey(const std::string& dir, const std::string& name, int bits);

// `kickbrawl checkin-server` in the background; its first line names the URL it listens on.
class ServerProcess {
  public:
    // `args` follow "checkin-server"; "--port 0" is added unless `args` names a port.
    ServerProcess(const std::string& dataDir, const std::vector<std::string>& args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return !url_.empty(); }
    const std::string& url() const { return url_; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Resident memory of the process in KiB (0 once it is gone).
    long rssKiB() const;
    // Sends `sig` and waits for the exit; the status, and in `seconds` how long the exit took.
    int Stop(int sig = 15, double* seconds = nullptr);
    // What it printed after the first line (read once it has stopped).
    const std::string& rest() const { return rest_; }
    const std::string& err() const { return err_; }

  private:
    std::string readLine(double seconds);

    pid_t pid_ = -1;
    int out_ = -1;
    int errFd_ = -1;
    std::string url_;
    int port_ = -1;
    std::string rest_;
    std::string err_;
};

// One check-in as a game run makes it: its own HTTP client and manager, the form signed with
// `salt`, the answer verified under `publicPem` (text) and matched to the request.
struct Checkin {
    int outcome = 0; // 200 when verified
    std::string content;
    int checkinDays = 0;
    std::string did;
    double seconds = 0;
};
Checkin CheckInOnce(const std::string& url, const std::string& salt, const std::string& publicPem,
                    const std::string& did, double timeoutSeconds = 15);
// Several at once, each on its own client: the results in order.
std::vector<Checkin> CheckInTogether(const std::string& url, const std::string& salt, const std::string& publicPem,
                                     const std::vector<std::string>& dids, double timeoutSeconds = 15);
// The same spread over several servers: check-in i goes to urls[i % urls.size()].
std::vector<Checkin> CheckInTogether(const std::vector<std::string>& urls, const std::string& salt,
                                     const std::string& publicPem, const std::vector<std::string>& dids,
                                     double timeoutSeconds = 15);

std::string ReadText(const std::string& path);

} // namespace checkin_process
