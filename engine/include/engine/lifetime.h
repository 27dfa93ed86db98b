// The lifetime guard: the one mechanism by which a late reply, timer or transition
// finds out that its owner (page, scene, display object) is gone and does nothing.
#pragma once

#include <memory>
#include <utility>

namespace eng {

// A weak view of a Lifetime. A default Guard has no owner and is always alive.
class Guard {
public:
    Guard() = default;

    bool alive() const { return !owned_ || !token_.expired(); }
    bool owned() const { return owned_; }

    // Wraps `fn` so that calling the result does nothing once the owner is gone.
    template <class Fn>
    auto wrap(Fn fn) const {
        return [guard = *this, fn = std::move(fn)](auto&&... args) mutable {
            if (guard.alive()) fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    friend class Lifetime;
    explicit Guard(std::weak_ptr<const void> token) : token_(std::move(token)), owned_(true) {}
    std::weak_ptr<const void> token_;
    bool owned_ = false;
};

// Owned by a page, scene or object; every Guard taken from it dies with it (or at end()).
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Guard guard() const { return Guard(std::weak_ptr<const void>(token_)); }
    bool ended() const { return token_ == nullptr; }
    // Ends the lifetime early (before the owner's destructor runs).
    void end() { token_.reset(); }

private:
    std::shared_ptr<const void> token_;
};

}  // namespace eng
