#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Intrusive reference count for scene nodes. A node is owned by whoever holds a RefPtr to it: its
// parent, the running director, a caller. Removing a node from its parent does not free it at once:
// the parent's reference is handed to the release pool and dropped at the end of the frame, so a
// node may remove itself (or its parent) from inside its own callback and keep running to the end.
class RefCounted {
  public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() { ++refs_; }
    void release() {
        if (--refs_ == 0)
            delete this;
    }
    // Drops one reference at the end of the current frame (at once when no director runs).
    void releaseLater();
    int refCount() const { return refs_; }

  protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

  private:
    int refs_ = 0;
};

template <typename T> class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    template <typename U> RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}
    ~RefPtr() {
        if (p_)
            p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

    // Gives up ownership without releasing.
    T* detach() { return std::exchange(p_, nullptr); }

  private:
    T* p_ = nullptr;
};

// The deferred releases of one director, dropped at the end of every frame.
class ReleasePool {
  public:
    ~ReleasePool() { drain(); }
    void add(RefCounted* r) { pending_.push_back(r); }
    // Releases everything queued, including what those releases queue in turn.
    void drain() {
        while (!pending_.empty()) {
            std::vector<RefCounted*> now;
            now.swap(pending_);
            for (RefCounted* r : now)
                r->release();
        }
    }
    std::size_t size() const { return pending_.size(); }

  private:
    std::vector<RefCounted*> pending_;
};

} // namespace engine
