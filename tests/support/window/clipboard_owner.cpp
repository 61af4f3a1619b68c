/*
 * Serves the X clipboard in pieces by the INCR protocol. The constructor takes the selection and
 * starts a thread; from then on only that thread uses the connection, until the destructor has
 * joined it. The thread answers a request with the announced size and sends the next piece
 * whenever the requestor deletes the property.
 */
#include "support/window/clipboard_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <stdexcept>

ClipboardOwner::ClipboardOwner(Transfer transfer) : m_transfer(std::move(transfer)), m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        throw std::runtime_error("no X display for the clipboard's owner");
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False), m_window, CurrentTime);
    // Waits until the server has handled the requests, so the selection is taken before the
    // constructor returns and before the thread uses the connection.
    XSync(m_display, False);
    m_thread = std::thread([this] { serve(); });
}

ClipboardOwner::~ClipboardOwner()
{
    m_stopping = true;
    // The thread uses the connection until it ends, so closing must wait for it.
    m_thread.join();
    XCloseDisplay(m_display);
}

void ClipboardOwner::serve()
{
    const Atom incremental = XInternAtom(m_display, "INCR", False);
    const Atom text = XInternAtom(m_display, "UTF8_STRING", False);
    // One transfer at a time, to the requestor's window and property; the next piece goes once it deletes that.
    Window requestor = None;
    Atom property = None;
    std::size_t next = 0;
    std::size_t requests = 0;
    while (!m_stopping) {
        // XNextEvent() would block while no event comes, and the loop would not see m_stopping.
        if (!XPending(m_display)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            if (requests < m_transfer.answerDelays.size())
                std::this_thread::sleep_for(m_transfer.answerDelays[requests]);
            ++requests;
            requestor = request.requestor;
            property = request.property;
            next = 0;
            // Must precede the answer, or the requestor's first deletion could go unnoticed.
            XSelectInput(m_display, requestor, PropertyChangeMask);
            // Xlib takes items of format 32 as longs, even where a long has 64 bits.
            XChangeProperty(m_display, requestor, property, incremental, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&m_transfer.announced), 1);
            XEvent answer{};
            answer.xselection = {SelectionNotify, 0,        True,        m_display, requestor, request.selection,
                                 request.target,  property, request.time};
            XSendEvent(m_display, requestor, False, NoEventMask, &answer);
        } else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
                   event.xproperty.atom == property && event.xproperty.state == PropertyDelete) {
            // With two pieces, the first two deletions bring pieces 0 and 1, and the third brings
            // the empty one if `ends` is set. Later deletions bring nothing, as `next` is then
            // past the size.
            if (next < m_transfer.pieces.size()) {
                const std::string& piece = m_transfer.pieces[next];
                XChangeProperty(m_display, requestor, property, text, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(piece.size()));
            } else if (next == m_transfer.pieces.size() && m_transfer.ends) {
                XChangeProperty(m_display, requestor, property, text, 8, PropModeReplace, nullptr, 0);
            }
            ++next;
        }
        XFlush(m_display);
    }
}
