// Device pixels the renderer keeps between frames (pictures resampled to their box, layer
// surfaces), listed by the frame that last drew them so the oldest can be let go when the
// renderer is over its budget. Each entry lives in a node's render cache; it leaves the
// ledger when it is destroyed with its node, and the ledger outlives the renderer while
// any entry still points at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

namespace eng::render_detail {

class PixelLedger;

class KeptPixels {
public:
    KeptPixels() = default;
    KeptPixels(const KeptPixels&) = delete;
    KeptPixels& operator=(const KeptPixels&) = delete;
    virtual ~KeptPixels() { leave(); }

    // Drops the kept pixels; the entry makes them again when it is next drawn.
    virtual void release() = 0;
    // Whether what the pixels show is on screen now (drawn again by the next full frame,
    // whether or not the last frame touched it).
    virtual bool inView() const { return false; }
    // Whether what the pixels show has been hidden by its page (not merely moved off
    // screen): such pixels go with the first frame that does not draw them.
    virtual bool setAside() const { return false; }

    // The entry was drawn in the ledger's current frame and now keeps `bytes`.
    void keep(const std::shared_ptr<PixelLedger>& ledger, std::size_t bytes);
    // The entry keeps nothing any more.
    void leave();

private:
    friend class PixelLedger;
    std::shared_ptr<PixelLedger> ledger_;
    std::list<KeptPixels*>::iterator slot_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
};

class PixelLedger {
public:
    // Frames are numbered by the renderer; entries kept in the current one are never let go.
    void beginFrame() { ++frame_; }
    std::uint64_t frame() const { return frame_; }
    std::size_t bytes() const { return bytes_; }
    std::size_t entries() const { return order_.size(); }
    // Lets go of the least recently drawn entries until at most `budget` bytes are kept.
    // Entries in view are spared while all kept stays within `inViewBudget` more.
    void trim(std::size_t budget, std::size_t inViewBudget = 0) {
        for (auto it = order_.begin(); it != order_.end();) {
            KeptPixels* entry = *it++;
            if (entry->frame_ != frame_ && entry->setAside()) {
                entry->release();
                entry->leave();
            }
        }
        if (bytes_ <= budget) return;
        std::size_t spared = 0;
        for (auto it = order_.begin(); it != order_.end() && bytes_ > budget + spared;) {
            KeptPixels* oldest = *it++;
            if (oldest->frame_ == frame_) break;  // everything left was drawn just now
            if (oldest->bytes_ + spared <= inViewBudget && oldest->inView()) {
                spared += oldest->bytes_;
                continue;
            }
            oldest->release();
            oldest->leave();
        }
    }

private:
    friend class KeptPixels;
    std::list<KeptPixels*> order_;  // least recently drawn first
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
};

inline void KeptPixels::keep(const std::shared_ptr<PixelLedger>& ledger, std::size_t bytes) {
    if (ledger_ != ledger) leave();
    if (!ledger) return;
    if (!ledger_) {
        ledger_ = ledger;
        slot_ = ledger->order_.insert(ledger->order_.end(), this);
    } else {
        ledger->order_.splice(ledger->order_.end(), ledger->order_, slot_);
        ledger->bytes_ -= bytes_;
    }
    bytes_ = bytes;
    ledger->bytes_ += bytes;
    frame_ = ledger->frame_;
}

inline void KeptPixels::leave() {
    if (!ledger_) return;
    ledger_->bytes_ -= bytes_;
    ledger_->order_.erase(slot_);
    ledger_.reset();
    bytes_ = 0;
}

}  // namespace eng::render_detail
