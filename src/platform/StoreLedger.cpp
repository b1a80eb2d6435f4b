/*
 * Keeps the approved purchases in a text file of JSON lines: a header with type, version and a
 * random ledger id, then one line for each purchase with a rising number. Parse turns the bytes
 * into a record for both reading and appending. append() reads the whole file to find the next
 * number, cuts off an unfinished tail, writes, and syncs before it reports success. A single mutex
 * covers both operations, so a reader in this process never sees a half-written purchase.
 */
#include "platform/StoreLedger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "base/Log.h"
#include "data/store/JsonText.h"
#include "data/store/SafeFile.h"

namespace {

// Parse refuses a file whose header differs in type or version, so changing either makes existing
// ledgers unreadable to this code.
constexpr const char kType[] = "kickbrawl-store-ledger";
constexpr int kVersion = 1;
// Tens of thousands of purchases; anything bigger is not a ledger this store wrote.
constexpr ReadLimits kLedgerRead{64u << 20u, false};

std::string NewLedgerId() {
    std::random_device device;
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    // Each digit takes the low four bits of one random value, 128 bits in all.
    for (int i = 0; i < 32; ++i)
        id += kHex[device() & 15u];
    return id;
}

// Continues after short writes and interrupted calls. False may leave part of the bytes in the
// file; the caller has to cut them off.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

struct Parsed {
    StoreRecord record;
    size_t wholeBytes = 0; // the bytes up to the last complete line
};

// Only text ended by a newline counts. With a 90-byte header line, a 100-byte purchase line and 30
// bytes of an unfinished one, `wholeBytes` is 190 and the last 30 bytes are ignored. Empty input
// gives an ok record with no id.
Parsed Parse(const std::string& bytes, const std::string& path) {
    Parsed p;
    p.record.ok = true;
    size_t at = 0;
    bool header = false;
    for (size_t end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
        p.wholeBytes = end + 1;
        Json::Value line;
        const bool json = JsonText::parse(std::string_view(bytes).substr(at, end - at), line) && line.isObject();
        if (!header) {
            if (!json || line["type"] != kType || line["version"] != kVersion || !line["ledger"].isString() ||
                line["ledger"].asString().empty()) {
                KbLog("store: %s has no ledger header; nothing in it can be credited", path.c_str());
                // The record goes back to not ok while `wholeBytes` stays above 0; append() uses
                // that pair to tell a foreign or damaged file from an empty one.
                p.record = StoreRecord();
                return p;
            }
            p.record.ledgerId = line["ledger"].asString();
            header = true;
            continue;
        }
        StorePurchase purchase;
        const int64_t last = p.record.purchases.empty() ? 0 : p.record.purchases.back().seq;
        // Numbers must rise from 1: of 1, 2, 2, 3 the second 2 is skipped. The game's mark holds
        // only the last number consumed, so order and uniqueness are what keep a purchase from
        // being paid twice.
        if (!json || !line["seq"].isInt64() || line["seq"].asInt64() <= last || !line["product"].isString() ||
            !line["order"].isString() || !line["time"].isString()) {
            KbLog("store: a line of %s is no purchase; skipped", path.c_str());
            continue;
        }
        purchase.seq = line["seq"].asInt64();
        purchase.order = line["order"].asString();
        purchase.product = line["product"].asString();
        purchase.time = line["time"].asString();
        p.record.purchases.push_back(std::move(purchase));
    }
    return p;
}

} // namespace

StoreRecord StoreLedger::read() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return readLocked();
}

// The caller must hold `mutex_`, which cannot be locked twice by one thread.
StoreRecord StoreLedger::readLocked() const {
    std::string bytes;
    const ReadStatus status = ReadWholeFile(path_, bytes, kLedgerRead);
    // No file yet means no purchases, a valid answer. Any other failure returns a record that is
    // not ok, so the caller does not mistake an unreadable ledger for an empty one.
    if (status == ReadStatus::missing) {
        StoreRecord empty;
        empty.ok = true;
        return empty;
    }
    if (status != ReadStatus::ok) {
        KbLog("store: cannot read %s: %s", path_.c_str(), ReadStatusText(status).c_str());
        return StoreRecord();
    }
    return Parse(bytes, path_).record;
}

bool StoreLedger::append(const std::string& product, const std::string& time, StorePurchase* recorded) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string bytes;
    const ReadStatus status = ReadWholeFile(path_, bytes, kLedgerRead);
    if (status != ReadStatus::ok && status != ReadStatus::missing) {
        KbLog("store: cannot read %s: %s; the purchase is not charged", path_.c_str(), ReadStatusText(status).c_str());
        return false;
    }
    const Parsed parsed = Parse(bytes, path_);
    if (!parsed.record.ok && parsed.wholeBytes > 0) {
        KbLog("store: %s is damaged; the purchase is not charged", path_.c_str());
        return false;
    }
    // O_APPEND puts the write at the end of the file as it stands after the cut below, and
    // O_NOFOLLOW refuses a link in the ledger's place.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        KbLog("store: cannot open %s: %s; the purchase is not charged", path_.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A line cut short by a kill was never answered: it goes before the next one is written.
    if (ok && static_cast<size_t>(st.st_size) > parsed.wholeBytes)
        ok = ::ftruncate(fd, static_cast<off_t>(parsed.wholeBytes)) == 0;
    std::string ledgerId = parsed.record.ledgerId;
    std::string text;
    // No id means the file is missing, empty or holds only an unfinished header, so a new header
    // goes out in the same write as the first purchase.
    const bool fresh = ledgerId.empty();
    if (fresh) {
        ledgerId = NewLedgerId();
        Json::Value header(Json::objectValue);
        header["type"] = kType;
        header["version"] = kVersion;
        header["ledger"] = ledgerId;
        text = JsonText::writeCompact(header);
    }
    StorePurchase purchase;
    // After number 7 comes 8, and an id starting with "1a2b3c4d" gives "order-1a2b3c4d-8". The id
    // part keeps orders from different ledgers apart.
    purchase.seq = parsed.record.purchases.empty() ? 1 : parsed.record.purchases.back().seq + 1;
    purchase.order = "order-" + ledgerId.substr(0, 8) + "-" + std::to_string(purchase.seq);
    purchase.product = product;
    purchase.time = time;
    Json::Value line(Json::objectValue);
    line["seq"] = static_cast<Json::Int64>(purchase.seq);
    line["order"] = purchase.order;
    line["product"] = purchase.product;
    line["time"] = purchase.time;
    text += JsonText::writeCompact(line);
    // fsync has to succeed before the purchase counts, since the store answers as soon as this
    // method returns.
    ok = ok && WriteAll(fd, text) && ::fsync(fd) == 0;
    // Kept now because the cleanup and close below may overwrite errno, and the log should give
    // the first cause.
    const int error = errno;
    // A purchase that is not durable is not charged: whatever of it reached the file goes again.
    if (!ok && ::ftruncate(fd, static_cast<off_t>(parsed.wholeBytes)) == 0)
        ::fsync(fd);
    // close stands on the left so that it runs even after a failure.
    ok = ::close(fd) == 0 && ok;
    errno = ok ? 0 : error;
    // A newly created file also needs its directory synced, or a power loss could drop its name
    // although its contents were written.
    if (ok && fresh)
        ok = FileOps::system().syncDir(DirectoryOf(path_).c_str()) == 0;
    if (!ok) {
        KbLog("store: cannot record the purchase in %s: %s; it is not charged", path_.c_str(), std::strerror(errno));
        return false;
    }
    if (recorded)
        *recorded = purchase;
    return true;
}
