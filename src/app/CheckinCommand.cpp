#include "app/CheckinCommand.h"

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "base/MainQueue.h"
#include "data/store/BuildSettings.h"
#include "data/store/GameSettings.h"
#include "data/store/SafeFile.h"
#include "engine/http/HttpClient.h"
#include "online/CheckinAwards.h"
#include "online/CheckinManager.h"
#include "online/CheckinServer.h"
#include "online/ResponseSigner.h"
#include "online/ServerRespVerifier.h"
#include "platform/DesktopPlatform.h"
#include "platform/DeviceUtil.h"
#include "platform/FileUtil.h"

namespace {

// A new private file: created with owner-only permissions, never over an existing one.
bool WriteNewPrivateFile(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t off = 0;
    // write may take fewer bytes than asked, so the loop goes on from the offset reached. On
    // failure the partial file is removed; a half-written key left behind would be read by the
    // next start, and O_EXCL would keep a new one from being made.
    while (off < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + off, bytes.size() - off);
        if (n <= 0) {
            close(fd);
            unlink(path.c_str());
            return false;
        }
        off += static_cast<std::size_t>(n);
    }
    const bool ok = fsync(fd) == 0;
    // close stands first so that it runs even after a failed fsync.
    return close(fd) == 0 && ok;
}

// Check-in codes and transport codes arrive in the same int as HTTP statuses, and whatever matches
// no case is described as an HTTP status. The caller prints the number itself, so the default
// needs no detail.
const char* Describe(int status) {
    switch (status) {
    case checkin_ok:
        return "verified";
    case checkin_bad_seq:
        return "the answer is not for this request";
    case checkin_bad_content:
        return "the signed content is not what a check-in answer holds";
    case checkin_bad_signature:
        return "the answer is not signed by the server's key";
    case checkin_stale:
        return "the answer was signed for another day or device";
    case engine::kHttpCouldNotConnect:
        return "could not connect";
    case engine::kHttpTimedOut:
        return "timed out";
    case engine::kHttpHostNotFound:
        return "host not found";
    case engine::kHttpTransportError:
        return "transfer failed";
    case engine::kHttpBodyTooLarge:
        return "answer too large";
    default:
        return "HTTP status";
    }
}

// The run's log lines, held back while the command works so that an error line is the first thing
// on stderr; they follow it (or the result) at the end.
class HeldLog {
  public:
    HeldLog() : previous_(CurrentLogSink()) {
        std::lock_guard lock(mutex_);
        lines_.clear();
        SetLogSink(&Hold);
    }
    ~HeldLog() { SetLogSink(previous_); }
    HeldLog(const HeldLog&) = delete;
    HeldLog& operator=(const HeldLog&) = delete;

    // The error line first (if any), then what was logged.
    void finish(std::ostream& err, const std::string& error = {}) {
        SetLogSink(previous_);
        if (!error.empty())
            err << "kickbrawl: " << OneLine(error) << "\n";
        std::lock_guard lock(mutex_);
        for (const std::string& line : lines_)
            err << line << "\n";
        lines_.clear();
    }

  private:
    static void Hold(const char* line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    }

    LogSink previous_;
    static inline std::mutex mutex_;
    static inline std::vector<std::string> lines_;
};

// Joins the awards as id:count with commas, for example a:2,b:5, and gives none for an empty list,
// so the field in the output line is not left blank.
std::string AwardList(const std::vector<CheckinAward>& awards) {
    std::string s;
    for (const CheckinAward& a : awards)
        s += (s.empty() ? "" : ",") + a.itemId + ":" + std::to_string(a.itemCount);
    return s.empty() ? "none" : s;
}

} // namespace

CLI::App* AddCheckinCommand(CLI::App& app, CheckinOptions& options) {
    CLI::App* cmd = app.add_subcommand("checkin", "Check in with the server once and collect today's awards");
    cmd->add_option("--url", options.url, "Base URL of the check-in server (default: the built-in one)")
        ->check(CLI::Validator(
            [](const std::string& v) {
                return v.starts_with("http://") || v.starts_with("https://") ? std::string()
                                                                             : "expected an http:// or https:// URL";
            },
            "URL"));
    cmd->add_option("--salt", options.salt, "Salt that signs the request (default: the built-in one)");
    cmd->add_option("--public-key", options.publicKeyFile, "PEM file of the server's public key (default: built in)")
        ->type_name("PEMFILE");
    AddReal(*cmd, "--timeout", options.timeoutSeconds, 0.1, 600.0, "Seconds to wait for the answer (default: 15)");
    return cmd;
}

int RunCheckin(const CheckinOptions& options, const std::string& dataDir, std::ostream& out, std::ostream& err) {
    HeldLog log;
    auto fail = [&](const std::string& why) {
        log.finish(err, why);
        return exit_failure;
    };
    CheckinSettings settings;
    settings.baseUrl = options.url.value_or(std::string(BuildSettings::checkinBaseUrl()));
    settings.salt = options.salt.value_or(std::string(BuildSettings::checkinSalt()));
    settings.timeoutSeconds = options.timeoutSeconds;
    if (options.publicKeyFile) {
        if (!ReadArgumentFile(*options.publicKeyFile, kMaxKeyFileBytes, settings.publicKeyPem, err))
            return fail("");
    } else {
        settings.publicKeyPem = std::string(BuildSettings::checkinPublicKeyPem());
    }
    if (!ServerRespVerifier(settings.publicKeyPem).keyLoaded())
        return fail("the public key is not an RSA public key of at least " + std::to_string(kMinRsaKeyBits) +
                    " bits in PEM form");

    if (!UsableDataDir(dataDir, err))
        return fail("");
    PlatformConfig config;
    config.dataDir = dataDir;
    DesktopPlatform::install(config);
    GameSettings& game = GameSettings::install(DesktopPlatform::current().settingsEnvironment());
    const CheckinDevice device{game.getStringForKey(SettingsKey::kDeviceId),
                               DeviceUtil::osType(),
                               DeviceUtil::systemVersion(),
                               DeviceUtil::runningAppVersion(),
                               DeviceUtil::gameChannel(),
                               DeviceUtil::apkSig()};

    MainQueue& queue = MainQueue::Shared();
    std::optional<int> outcome;
    std::string content, day;
    {
        engine::HttpClient client(queue);
        EzHttp http(client);
        CheckinManager manager(http, settings, device, DeviceUtil::currentUtcDateString);
        manager.registerCheckinCallbacks(
            [&](const std::string& c) { outcome = checkin_ok, content = c, day = manager.answerDay(); },
            [&](int status) { outcome = status; });
        manager.checkin();
        // This command is the game thread: drain the queue until the answer is in. The client's
        // own time-out ends the wait.
        auto last = std::chrono::steady_clock::now();
        while (!outcome) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = std::chrono::steady_clock::now();
            queue.RunDue(std::chrono::duration<double>(now - last).count());
            last = now;
        }
    }

    if (*outcome != checkin_ok) {
        out << "outcome=" << *outcome << " failed: " << Describe(*outcome) << "\n";
        return fail("the check-in failed (" + std::to_string(*outcome) + "): " + Describe(*outcome));
    }
    SettingsAwardStore store(game);
    // The day the request left on, even when the answer came back after midnight.
    const CheckinGrant grant = applyCheckinAwards(content, store, day);
    out << "outcome=" << *outcome << " checkinDays=" << grant.checkinDays << " awards=" << AwardList(grant.awards)
        << " greeting=";
    if (grant.greeting.amount > 0)
        out << (grant.greeting.diamonds ? "diamonds:" : "coins:") << grant.greeting.amount;
    else
        out << "none";
    out << " granted=" << (grant.granted ? "yes" : "no (already today)") << " coins=+" << grant.coins << " diamonds=+"
        << grant.diamonds << " balance=" << static_cast<long long>(game.getCoinsCount()) << "/"
        << static_cast<long long>(game.getDiamondsCount()) << "\n";
    if (grant.granted && !grant.saved)
        return fail("the awards could not be saved");
    log.finish(err);
    return exit_ok;
}

namespace {

// The cores this process may run on.
unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

CLI::App* AddCheckinServerCommand(CLI::App& app, CheckinServerCommandOptions& options) {
    CLI::App* cmd = app.add_subcommand("checkin-server", "Run the reference check-in server for local play and tests");
    cmd->add_option("--host", options.host, "Address to listen on (default: 127.0.0.1)");
    AddInteger(*cmd, "--port", options.port, 0, 65535, "Port to listen on, 0 for any free one (default: 3000)");
    cmd->add_option("--key", options.keyFile,
                    "PEM file of the RSA private key that signs answers (default: checkin-server-key.pem in the "
                    "data directory, made on first use)")
        ->type_name("PEMFILE");
    cmd->add_option("--salt", options.salt, "Salt the game signs its requests with (default: the built-in one)");
    cmd->add_option("--db", options.db,
                    "SQLite file of the check-in days, or a postgresql:// URI (default: checkin-server.sqlite in the "
                    "data directory)")
        ->check(CLI::Validator(
            [](const std::string& v) { return v.empty() ? std::string("the database must be named") : std::string(); },
            "FILE|URI"));
    AddReal(*cmd, "--read-timeout", options.readTimeoutSeconds, 0.1, 600.0,
            "Seconds a client has to send a request's head, and again its body (default: 5)");
    // Signing an answer is the costly step, so by default every core the process may run on signs
    // (the machine's count would put more signers than cores under taskset or a container's cpuset).
    options.threads = static_cast<int>(std::clamp(UsableCores(), 1u, 32u));
    AddInteger(*cmd, "--threads", options.threads, 1, 256,
               "Workers that check forms and sign answers (default: one a core)");
    return cmd;
}

int RunCheckinServer(const CheckinServerCommandOptions& options, const std::string& dataDir, std::ostream& out,
                     std::ostream& err) {
    const std::string dir = DesktopPlatform::resolveWritableDir(dataDir);
    if (!FileUtil::createDirs(dir)) {
        err << "kickbrawl: cannot create " << dir << "\n";
        return exit_failure;
    }
    // The game's process keeps two malloc arenas and glibc's trim threshold (main.cpp). A server's
    // workers then queue on the arenas' locks, and the store's thread handed pages back to the
    // system (and made every core flush its TLB) after each commit. One arena a thread, and 8 MiB
    // of free heap kept, are a few MB held for good.
    mallopt(M_ARENA_MAX, std::clamp(options.threads + 2, 2, 64));
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
    CheckinServerOptions server;
    server.host = options.host;
    server.port = options.port;
    server.salt = options.salt.value_or(std::string(BuildSettings::checkinSalt()));
    server.dbPath = options.db.value_or(dir + "checkin-server.sqlite");
    server.readTimeoutSeconds = options.readTimeoutSeconds;
    server.threads = static_cast<std::size_t>(options.threads);
    // Every connection is a descriptor: take what the system allows, and keep some for the store.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 128)
            server.maxConnections = std::min<std::size_t>(4096, static_cast<std::size_t>(files.rlim_cur) - 64);
    }

    std::string keyPath = options.keyFile.value_or(dir + "checkin-server-key.pem");
    bool madeKey = false;
    std::optional<std::string> key;
    if (options.keyFile) {
        std::string pem;
        if (!ReadArgumentFile(keyPath, kMaxKeyFileBytes, pem, err))
            return exit_failure;
        key = std::move(pem);
    } else if (std::string pem; ReadWholeFile(keyPath, pem, ReadLimits{kMaxKeyFileBytes, true}) == ReadStatus::ok) {
        key = std::move(pem);
    }
    if (!key && !options.keyFile) {
        // Local play: a key of its own, kept beside the days; the game is pointed at its public half.
        const std::string pem = ResponseSigner::generateKeyPem(2048);
        const ResponseSigner made(pem);
        if (pem.empty() || !WriteNewPrivateFile(keyPath, pem)) {
            err << "kickbrawl: cannot write a new key to " << keyPath << "\n";
            return exit_failure;
        }
        std::ofstream(dir + "checkin-server-key.pub.pem") << made.publicKeyPem();
        key = pem;
        madeKey = true;
    }
    if (!key) {
        err << "kickbrawl: cannot read " << keyPath << "\n";
        return exit_failure;
    }
    server.privateKeyPem = *key;

    // The signals are waited for here, so every thread the server starts must leave them blocked.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    CheckinServer running(server);
    std::string error;
    // The error line, when there is one, comes first; the note of a new key after it.
    const bool started = running.start(error);
    if (!started)
        err << "kickbrawl: " << OneLine(error) << "\n";
    if (madeKey)
        err << "kickbrawl: made a signing key; its public key is " << dir << "checkin-server-key.pub.pem\n";
    if (!started)
        return exit_failure;
    out << "listening on http://" << options.host << ":" << running.port() << std::endl;
    int sig = 0;
    sigwait(&stop, &sig);
    running.stop();
    out << "stopped\n";
    return exit_ok;
}
