/*
 * Runs HTTP requests on one worker thread and hands the results back through the main queue. Send
 * puts a Transfer in the incoming list and wakes the worker, which starts it on the curl multi
 * handle, collects headers and body through callbacks, and posts the completion when curl reports
 * the end. The mutex guards only the incoming list and the stop flag; the running map belongs to
 * the worker. Destroying the client stops the thread and silences completions still queued.
 */
#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

namespace engine {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    // curl_global_init must come before other curl use, and several clients may be created, hence
    // the once flag.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Everything one request needs until it ends. It stays at one heap address while its unique_ptr
// moves between containers, because curl keeps raw pointers to it and to its buffers.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    HttpCompletion done;
    HttpResponse response;
    bool overflow = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first, since it still refers to the header list.
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // An interim answer (100 Continue) comes before the real one: keep only the last.
    if (line.starts_with("HTTP/"))
        t->response.headers.clear();
    t->response.headers.append(line);
    return line.size();
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const size_t limit = t->request.maxBodyBytes;
    // A limit of 0 means none. With a limit of 1000 and 900 bytes held, a chunk of 100 is taken
    // and one of 101 aborts.
    if (limit != 0 && t->response.body.size() + n > limit) {
        t->overflow = true;
        return 0; // aborts the transfer
    }
    t->response.body.append(data, n);
    return n;
}

int StatusOf(CURLcode code, const Transfer& t) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return kHttpCouldNotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return kHttpTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
        return kHttpHostNotFound;
    case CURLE_WRITE_ERROR:
        // Curl reports a refused chunk as a write error; the flag tells the size limit from other
        // causes.
        return t.overflow ? kHttpBodyTooLarge : kHttpTransportError;
    default:
        return kHttpTransportError;
    }
}

} // namespace

struct HttpClient::Worker {
    explicit Worker(MainQueue& q) : queue(q) {
        InitCurlOnce();
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
        // Started last, because Run uses the multi handle at once.
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        *alive = false;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Cuts short a poll that could otherwise hold up the join for a second.
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void Run();
    void Start(std::unique_ptr<Transfer> t);
    void Finish(CURL* easy, CURLcode code);

    MainQueue& queue;
    // Read on the game thread by queued completions; cleared when the client goes.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming; // guarded by mutex
    bool stopping = false;                           // guarded by mutex
    std::atomic<std::size_t> inFlight{0};
    std::map<CURL*, std::unique_ptr<Transfer>> running; // worker thread only
    std::thread thread;
};

void HttpClient::Worker::Start(std::unique_ptr<Transfer> t) {
    CURL* e = curl_easy_init();
    t->easy = e;
    const HttpRequest& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A redirect reaches the caller as its own 3xx status.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    if (r.timeoutSeconds > 0.0 && std::isfinite(r.timeoutSeconds)) {
        // Capped at a day, and never below 1 ms, because curl reads 0 as no limit: 0.0004 s would
        // round to 0.
        const long ms = std::max(1L, std::lround(std::min(r.timeoutSeconds, 86400.0) * 1000.0));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    }
    for (const std::string& h : r.headers)
        t->headers = curl_slist_append(t->headers, h.c_str());
    // No "Expect: 100-continue" round trip before a body.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (r.method == HttpMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // Curl does not copy these bytes; they live in the Transfer until it ends. The explicit
        // size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_multi_add_handle(multi, e);
    running.emplace(e, std::move(t));
}

void HttpClient::Worker::Finish(CURL* easy, CURLcode code) {
    auto it = running.find(easy);
    if (it == running.end())
        return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    curl_multi_remove_handle(multi, easy);

    HttpResponse& resp = t->response;
    resp.tag = t->request.tag;
    long httpStatus = 0;
    if (code == CURLE_OK)
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &httpStatus);
    // An answer such as 404 is still a completed transfer and keeps its headers and body.
    if (code == CURLE_OK && httpStatus > 0) {
        resp.status = static_cast<int>(httpStatus);
    } else {
        resp.status = code == CURLE_OK ? kHttpTransportError : StatusOf(code, *t);
        resp.error = t->error[0] != '\0' ? t->error : curl_easy_strerror(code);
        // A failed transfer delivers no partial data.
        resp.headers.clear();
        resp.body.clear();
    }
    // Lowered before the completion runs, so InFlight can be 0 while callbacks still wait in the
    // queue.
    inFlight.fetch_sub(1);
    // The closure owns its response and shares the alive flag, so it can run after the worker is
    // gone.
    queue.Post([alive = alive, done = std::move(t->done), resp = std::move(resp)] {
        if (*alive && done)
            done(resp);
    });
}

void HttpClient::Worker::Run() {
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                break;
            // Taking the whole list by swap keeps the lock short, so Send never waits on network
            // work.
            fresh.swap(incoming);
        }
        for (auto& t : fresh)
            Start(std::move(t));

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE)
                Finish(m->easy_handle, m->data.result);
        // Sleeps until a socket is ready, a wakeup arrives or a second passes. A wakeup sent
        // before the poll begins still ends it, so a request queued in between is not left
        // waiting.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers cut off by shutdown get no completion. Their handles leave the multi before they
    // are cleaned up.
    for (auto& [easy, t] : running)
        curl_multi_remove_handle(multi, easy);
    running.clear();
}

HttpClient::HttpClient(MainQueue& queue) : worker_(std::make_unique<Worker>(queue)) {}

HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, HttpCompletion done) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    // Counted before the worker can see the request, otherwise a quick finish could take the
    // unsigned count below zero.
    worker_->inFlight.fetch_add(1);
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(std::move(t));
    }
    curl_multi_wakeup(worker_->multi);
}

std::size_t HttpClient::InFlight() const {
    return worker_->inFlight.load();
}

} // namespace engine
