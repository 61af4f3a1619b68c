#include "framework/window/sdl/x11_clipboard.h"

#include "framework/platform/descriptor_wait.h"
#include "framework/util/exception.h"
#include "framework/util/handle.h"
#include "framework/window/sdl/x11_window.h"

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

/// The longest wait between two looks at the queue, should a wake-up be missed.
constexpr std::chrono::milliseconds longestWait(50);

/// One conversion of the clipboard into a property of our window.
struct Transfer {
    Display* display;
    Window window;
    Atom selection;
    Atom target;
    Atom property;
    /// Of the conversion request. An event of an earlier request, which some owners send after their transfer has
    /// ended, has a smaller one.
    unsigned long serial;
};

/// Transfers given up so far. An owner may still write into the property of such a transfer, so each later
/// transfer goes to a property of another name.
int givenUpTransfers = 0;

Atom transferProperty(Display* display)
{
    return XInternAtom(display, ("KORVU_CLIPBOARD_" + std::to_string(givenUpTransfers)).c_str(), False);
}

/// An owner that answers a transfer given up after the next has begun names that one's property, or none.
Bool isAnswer(Display*, XEvent* event, XPointer pointer)
{
    const auto& transfer = *reinterpret_cast<const Transfer*>(pointer);
    const XSelectionEvent& answer = event->xselection;
    return event->type == SelectionNotify && event->xany.serial >= transfer.serial &&
           answer.requestor == transfer.window && answer.selection == transfer.selection &&
           (answer.property == transfer.property || answer.property == None);
}

/// A piece of an incremental transfer, or the start of the transfer, which finds the property read already.
Bool isNewPiece(Display*, XEvent* event, XPointer pointer)
{
    const auto& transfer = *reinterpret_cast<const Transfer*>(pointer);
    return event->type == PropertyNotify && event->xany.serial >= transfer.serial &&
           event->xproperty.window == transfer.window && event->xproperty.atom == transfer.property &&
           event->xproperty.state == PropertyNewValue;
}

/// Takes the next event that `test` picks out of the display's queue. False at the deadline.
bool waitFor(const Transfer& transfer, Bool (*test)(Display*, XEvent*, XPointer), Clock::time_point deadline,
             XEvent& event)
{
    auto* pointer = reinterpret_cast<XPointer>(const_cast<Transfer*>(&transfer));
    // Each look flushes our requests and reads what the server has sent.
    while (!XCheckIfEvent(transfer.display, &event, test, pointer)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        waitUntilReadable(ConnectionNumber(transfer.display), std::min(left, longestWait));
    }
    return true;
}

struct Property {
    Atom type = None;
    /// The items' bytes; 32-bit items as Xlib hands them over, one long each.
    std::string bytes;
    /// It held more than was asked for.
    bool more = false;
};

/// Reads the property and deletes it, which tells the owner of an incremental transfer to send the next piece.
/// At most `limit` bytes of items are asked for, and one item more, to tell whether there was more.
Property takeProperty(const Transfer& transfer, std::size_t limit)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const long longs = static_cast<long>(limit / 4 + 1);
    const int status = XGetWindowProperty(transfer.display, transfer.window, transfer.property, 0, longs, True,
                                          AnyPropertyType, &type, &format, &count, &after, &data);
    const stdext::unique_handle<unsigned char, XFree> owned(data);
    if (status != Success)
        return {};
    // Xlib deletes only what it has read whole.
    if (after > 0)
        XDeleteProperty(transfer.display, transfer.window, transfer.property);
    const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    Property property{type, std::string(reinterpret_cast<const char*>(data), count * itemSize), after > 0};
    property.more = property.more || (format == 8 && property.bytes.size() > limit);
    return property;
}

[[noreturn]] void tooLarge()
{
    throw stdext::exception("it is larger than {} bytes", clipboardByteLimit);
}

std::string readPieces(const Transfer& transfer, Clock::time_point deadline)
{
    std::string text;
    for (XEvent event; waitFor(transfer, isNewPiece, deadline, event);) {
        const Property piece = takeProperty(transfer, clipboardByteLimit - text.size());
        if (piece.type == None)
            continue;
        if (piece.bytes.empty())
            return text;
        if (piece.more)
            tooLarge();
        text += piece.bytes;
    }
    throw stdext::exception("its owner did not hand it over in time");
}

std::string readAnswer(const Transfer& transfer, Clock::time_point deadline)
{
    XEvent answer;
    if (!waitFor(transfer, isAnswer, deadline, answer))
        throw stdext::exception("its owner did not hand it over in time");
    // The owner has no text to give.
    if (answer.xselection.property == None)
        return "";
    const Property first = takeProperty(transfer, clipboardByteLimit);
    if (first.type == XInternAtom(transfer.display, "INCR", False)) {
        // The owner's lower bound of the size; reading the property has told it to start.
        unsigned long announced = 0;
        first.bytes.copy(reinterpret_cast<char*>(&announced), std::min(first.bytes.size(), sizeof(announced)));
        if (announced > clipboardByteLimit)
            tooLarge();
        return readPieces(transfer, deadline);
    }
    if (first.more)
        tooLarge();
    return first.type == transfer.target ? first.bytes : "";
}

} // namespace

std::optional<std::string> readOtherClientsClipboard(SDL_Window* window, Clock::time_point deadline)
{
    const X11Window x11 = findX11Window(window);
    Display* display = x11.display;
    if (!display)
        return std::nullopt;
    const Atom selection = XInternAtom(display, "CLIPBOARD", False);
    const Window owner = XGetSelectionOwner(display, selection);
    if (owner == None || madeByThisConnection(display, owner))
        return std::nullopt;

    // SDL's window hears of changes to its properties, which tell of the pieces.
    const Window requestor = x11.id;
    const Atom target = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = transferProperty(display);
    const Transfer transfer{display, requestor, selection, target, property, NextRequest(display)};
    XConvertSelection(display, selection, transfer.target, transfer.property, transfer.window, CurrentTime);
    try {
        return readAnswer(transfer, deadline);
    } catch (const std::exception&) {
        ++givenUpTransfers;
        throw;
    }
}
