#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

/// Another X client that owns the clipboard of the display that DISPLAY names and hands its text over in pieces of
/// its own choosing, as no tool does: it may announce less than it sends, send pieces after the requestor has given
/// up, or stop in the middle. It answers every request so, from a thread of its own, until it is destroyed.
class ClipboardOwner {
public:
    struct Transfer {
        /// The lower bound of the size that the start of the transfer gives.
        unsigned long announced = 0;
        std::vector<std::string> pieces;
        /// Whether the empty piece that ends a transfer follows the last one; else the owner stops there.
        bool ends = true;
        /// How long the owner waits before it answers each request, in order; it answers later ones at once.
        std::vector<std::chrono::milliseconds> answerDelays;
    };

    /// Owns the clipboard once the constructor returns.
    explicit ClipboardOwner(Transfer transfer);
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

private:
    void serve();

    Transfer m_transfer;
    struct _XDisplay* m_display;
    unsigned long m_window;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};
