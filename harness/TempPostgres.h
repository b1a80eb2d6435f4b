#pragma once

// A PostgreSQL server of its own for a test or a benchmark: a fresh cluster made with initdb in a
// temporary directory, listening on 127.0.0.1 only, on a free port, stopped and removed at the
// end. PostgreSQL refuses to run as root, so as root the cluster belongs to "nobody" and its
// programs run as that user. Header only.
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

class TempPostgres {
  public:
    TempPostgres() {
        bin_ = FindBin();
        if (bin_.empty()) {
            why_ = "no PostgreSQL server programs (Debian: postgresql)";
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "kb_pg_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            why_ = "mkdtemp failed";
            return;
        }
        dir_ = pattern;
        asRoot_ = geteuid() == 0;
        if (asRoot_) {
            // The cluster's user must reach and own its directory.
            chmod(dir_.c_str(), 0755);
            if (Run({"chown", "nobody:", dir_}) != 0) {
                why_ = "cannot give the cluster to nobody";
                return;
            }
        }
        port_ = FreePort();
        const std::string data = dir_ + "/data";
        if (RunAs({bin_ + "/initdb", "-D", data, "-U", "kb", "--auth=trust", "-E", "UTF8", "--no-sync"},
                  dir_ + "/initdb.log") != 0) {
            why_ = "initdb failed (see " + dir_ + "/initdb.log)";
            return;
        }
        const std::string options =
            "-p " + std::to_string(port_) + " -k " + dir_ + " -c listen_addresses=127.0.0.1 -c max_connections=100";
        if (RunAs({bin_ + "/pg_ctl", "-D", data, "-o", options, "-l", dir_ + "/server.log", "-w", "-t", "60", "start"},
                  dir_ + "/pg_ctl.log") != 0) {
            why_ = "pg_ctl start failed (see " + dir_ + "/server.log)";
            return;
        }
        started_ = true;
    }
    ~TempPostgres() {
        if (started_)
            RunAs({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"}, dir_ + "/pg_ctl.log");
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    TempPostgres(const TempPostgres&) = delete;
    TempPostgres& operator=(const TempPostgres&) = delete;

    bool running() const { return started_; }
    const std::string& why() const { return why_; }
    int port() const { return port_; }
    // The cluster's data directory (its postmaster.pid names the server process).
    std::string dataDir() const { return dir_ + "/data"; }
    std::string uri(const std::string& database = "postgres") const {
        return "postgresql://kb@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }

    // Runs SQL through psql; its output rows ("a|b" per line), or "" with `ok` false on an error.
    std::string query(const std::string& sql, bool* ok = nullptr, const std::string& database = "postgres") const {
        const std::string out = dir_ + "/psql.out";
        const int rc =
            Run({bin_ + "/psql", "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-d", uri(database), "-c", sql}, out);
        if (ok)
            *ok = rc == 0;
        std::string text;
        if (FILE* f = std::fopen(out.c_str(), "rb")) {
            std::array<char, 4096> buf{};
            for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;)
                text.append(buf.data(), n);
            std::fclose(f);
        }
        return rc == 0 ? text : std::string();
    }

  private:
    static std::string FindBin() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            const auto bin = entry.path() / "bin";
            if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl"))
                return bin.string();
        }
        return {};
    }

    static int FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

    // Runs argv (no shell), its output to `log` when given; the exit status.
    static int Run(std::vector<std::string> argv, const std::string& log = {}) {
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!log.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int RunAs(std::vector<std::string> argv, const std::string& log) const {
        if (asRoot_)
            argv.insert(argv.begin(), {"runuser", "-u", "nobody", "--"});
        return Run(argv, log);
    }

    std::string bin_;
    std::string dir_;
    std::string why_;
    int port_ = 0;
    bool asRoot_ = false;
    bool started_ = false;
};
