#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One approved purchase as the store keeps it until the game has consumed it.
struct StorePurchase {
    int64_t seq = 0;     // 1, 2, 3... in the order the store approved them
    std::string order;   // the store's id of the purchase
    std::string product; // "en-coin1".."en-dmd5"
    std::string time;    // UTC, ISO 8601
};

// What the store has charged: every approved purchase in order, under the ledger's own id (a new
// ledger, say after its file was removed, starts its numbers again under another id).
struct StoreRecord {
    bool ok = false; // false: the ledger could not be read (logged); nothing can be credited now
    std::string ledgerId;
    std::vector<StorePurchase> purchases;
};

// The simulated store's ledger: "store-ledger.jsonl" in the writable directory, JSON lines, a
// header with the ledger's id and then one line per approved purchase, appended and made durable
// before the store answers. The store's worker appends and the game thread reads; both lock.
// A line cut short by a kill is no purchase: the store never answered it, and its next append
// drops the fragment first.
class StoreLedger {
  public:
    explicit StoreLedger(std::string path) : path_(std::move(path)) {}

    // Records an approved purchase; false (logged, nothing charged) when it cannot be made durable.
    bool append(const std::string& product, const std::string& time, StorePurchase* recorded = nullptr);
    // Every approved purchase so far; a ledger that does not exist yet is empty and ok.
    StoreRecord read() const;

    const std::string& path() const { return path_; }

  private:
    StoreRecord readLocked() const;

    std::string path_;
    mutable std::mutex mutex_;
};
