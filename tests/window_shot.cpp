// window_shot <picture.png> <title> <least width> <least height> [--close]
//
// On the X display named by DISPLAY, waits for a mapped top-level window with
// the given title, checks its size, waits until its contents are painted and
// steady, saves them as a PNG and, with --close, asks the window to close as a
// window manager would (WM_DELETE_WINDOW) and waits until it is gone. Exit code
// 0 when all went well.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Finding the window may take up to 30 s, steady painting up to 15 s and closing up to 10 s; polls
// come 200 ms apart, and 50 ms apart while closing.
constexpr int FindTimeoutMs = 30000;
constexpr int PaintTimeoutMs = 15000;
constexpr int PollMs = 200;
constexpr int CloseTimeoutMs = 10000;
// A grab with fewer distinct colours than this counts as not yet painted.
constexpr int FewestColours = 16;

struct FreeReply
{
    // xcb replies are allocated with malloc and must be released with free, which this deleter
    // does for every Reply.
    void operator()(void *reply) const { std::free(reply); }
};
template<class T>
using Reply = std::unique_ptr<T, FreeReply>;

int fail(const QString &message)
{
    std::fprintf(stderr, "window_shot: %s\n", qPrintable(message));
    return 1;
}

class Display
{
public:
    // A null display name makes xcb use DISPLAY and write the preferred screen number;
    // m_screenNumber is declared before m_connection, so its default of 0 is set before
    // xcb_connect overwrites it.
    Display() : m_connection(xcb_connect(nullptr, &m_screenNumber)) {}
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    // xcb_connect always returns a connection object and shows failure only through its error
    // state, so callers check this before anything else.
    bool isValid() const { return xcb_connection_has_error(m_connection) == 0; }
    xcb_connection_t *connection() const { return m_connection; }

    xcb_screen_t *screen() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        // Walks the screen list up to the preferred number; a number past the end yields null.
        for (int i = 0; i < m_screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        return it.rem ? it.data : nullptr;
    }

    xcb_atom_t atom(const char *name) const
    {
        // Each call is a round trip to the server, and because only_if_exists is 0 the atom is
        // created if it does not exist yet.
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QString title(xcb_window_t window) const
    {
        // Reads up to 1024 32-bit units, 4096 bytes, of the title; a window without the property
        // gives an empty value and so an empty title.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
            nullptr));
        if (!reply)
            return {};
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    bool isViewable(xcb_window_t window) const
    {
        Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // Viewable means mapped with every ancestor mapped; a window that no longer exists gives
        // no reply and counts as not viewable.
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Lists only direct children of the root window, in the server's stacking order from bottom to
    // top.
    QList<xcb_window_t> topLevels() const
    {
        QList<xcb_window_t> windows;
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, screen()->root), nullptr));
        if (!tree)
            return windows;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            windows << children[i];
        return windows;
    }

    // The window's contents, or a null image when the pixel format is not 32-bit true colour.
    QImage grab(xcb_window_t window, int width, int height) const
    {
        Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width),
                          uint16_t(height), ~0u),
            nullptr));
        // Depth 24 with exactly four bytes per pixel is the layout that Format_RGB32 reads; main
        // checks the server's byte order once.
        if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) != width * height * 4)
            return {};
        // copy() is needed because this QImage only borrows the reply's buffer, which is freed
        // when reply goes out of scope.
        return QImage(xcb_get_image_data(reply.get()), width, height, width * 4, QImage::Format_RGB32).copy();
    }

    void askToClose(xcb_window_t window) const
    {
        // The message follows the ICCCM close request: its type is WM_PROTOCOLS, the protocol atom
        // goes in the first word and a timestamp in the second.
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask, the server delivers the event to the client that created the
        // window instead of to listeners on it.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        // A round trip: the server has passed the message on before we go on.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    int m_screenNumber = 0;
    xcb_connection_t *m_connection;
};

int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // The top byte of an RGB32 pixel is not colour, so forcing it to 0xFF stops it from
        // splitting colours that are otherwise equal.
        for (int x = 0; x < image.width(); ++x)
            colours.insert(line[x] | 0xFF000000u);
    }
    return colours.size();
}

bool closeWindow(const Display &display, xcb_window_t window)
{
    display.askToClose(window);
    // Success comes as soon as the window is unmapped or gone; the loop checks every PollMs / 4 =
    // 50 ms.
    QDeadlineTimer deadline(CloseTimeoutMs);
    while (!deadline.hasExpired()) {
        if (!display.isViewable(window))
            return true;
        QThread::msleep(PollMs / 4);
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    // --close may stand anywhere among the arguments and is removed before the positions are read.
    const bool close = arguments.removeAll(QStringLiteral("--close")) > 0;
    bool widthOk = false;
    bool heightOk = false;
    // value() returns an empty string for a missing position, and its toInt fails, so too few
    // arguments end in the usage message with exit code 2; later failures exit with 1.
    const int leastWidth = arguments.value(2).toInt(&widthOk);
    const int leastHeight = arguments.value(3).toInt(&heightOk);
    if (arguments.size() != 4 || !widthOk || !heightOk) {
        std::fprintf(stderr, "usage: window_shot <picture.png> <title> <least width> <least height> [--close]\n");
        return 2;
    }
    const QString picture = arguments.at(0);
    const QString title = arguments.at(1);

    Display display;
    if (!display.isValid() || !display.screen())
        return fail(QStringLiteral("cannot open the display"));
    // grab hands the bytes to Format_RGB32, which reads each pixel as a 32-bit word, so only
    // servers that send the least significant byte first are accepted.
    if (xcb_get_setup(display.connection())->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return fail(QStringLiteral("the display's byte order is not supported"));

    xcb_window_t window = XCB_WINDOW_NONE;
    QStringList seen;
    QDeadlineTimer findDeadline(FindTimeoutMs);
    while (window == XCB_WINDOW_NONE) {
        seen.clear();
        // The scan always runs to the end, so when several windows match, the last one in stacking
        // order is kept; seen collects every viewable title for the error message.
        for (xcb_window_t candidate : display.topLevels()) {
            if (!display.isViewable(candidate))
                continue;
            const QString name = display.title(candidate);
            seen << name;
            if (name == title)
                window = candidate;
        }
        if (window != XCB_WINDOW_NONE)
            break;
        if (findDeadline.hasExpired())
            return fail(QStringLiteral("no mapped window titled \"%1\"; mapped: \"%2\"")
                            .arg(title, seen.join(QStringLiteral("\", \""))));
        QThread::msleep(PollMs);
    }

    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        display.connection(), xcb_get_geometry(display.connection(), window), nullptr));
    if (!geometry)
        return fail(QStringLiteral("the window vanished"));
    const int width = geometry->width;
    const int height = geometry->height;
    if (width < leastWidth || height < leastHeight)
        return fail(QStringLiteral("the window is %1 x %2, expected at least %3 x %4")
                        .arg(width).arg(height).arg(leastWidth).arg(leastHeight));

    // Painting may still be under way when the window is mapped: wait for two equal grabs.
    QImage previous;
    QImage shot;
    QDeadlineTimer paintDeadline(PaintTimeoutMs);
    // The first grab never equals the null previous image, so at least two grabs 200 ms apart are
    // needed: a blank grab at 0 ms, a painted one at 200 ms and the same one again at 400 ms stop
    // the loop on the third grab.
    for (;;) {
        shot = display.grab(window, width, height);
        if (shot.isNull())
            return fail(QStringLiteral("the window's pixels are not 24-bit true colour in 32 bits"));
        if (shot == previous && distinctColours(shot) >= FewestColours)
            break;
        if (paintDeadline.hasExpired())
            return fail(QStringLiteral("the window never showed steady contents (%1 colours)")
                            .arg(distinctColours(shot)));
        previous = shot;
        QThread::msleep(PollMs);
    }

    if (!shot.save(picture, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(picture));
    std::printf("window_shot: %d x %d, %d colours, saved to %s\n", width, height, distinctColours(shot),
                qPrintable(picture));

    if (close && !closeWindow(display, window))
        return fail(QStringLiteral("the window did not close when asked to"));
    return 0;
}
