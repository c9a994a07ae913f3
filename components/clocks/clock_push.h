#pragma once
// A clock output pushes its source again on interconnect and reset: setClock
// with null, then with the source, so that whatever is connected drops an old
// source and adopts the current one. Below it every rate passes through 0 and
// back within the push although no clock stopped. Observers that tell users
// of rate changes hold them while a push is open and, once the outermost push
// has ended, look again and report only the net change.

namespace ke {

class ClockPush {
public:
    // An observer with a held look.
    class Settler {
    public:
        virtual void settle() = 0;
        // Names the observer in the report of a settle that failed.
        virtual const char* getName() const = 0;

    protected:
        ~Settler() = default;
    };

    ClockPush();
    // Ends the push unless close() did. The outermost push settles the held
    // looks, unless an exception is leaving it; a settler's exception is
    // reported as an error naming the settler and the others still settle,
    // so a push may be held anywhere (in a unique_ptr, an optional, inside a
    // destructor).
    ~ClockPush();
    ClockPush(const ClockPush&) = delete;
    ClockPush& operator=(const ClockPush&) = delete;

    // Ends the push here: the outermost settles the held looks, and the
    // first exception of a settler passes on once all have settled. Again
    // is harmless.
    void close();

    // True while a push is open on this thread.
    static bool open();
    // `settler` settles once when the outermost push ends; asking again
    // before then changes nothing, and so does asking once it has settled
    // within the same outermost push (the push that asks brings no net
    // change). Only while a push is open.
    static void settleLater(Settler* settler);
    // An observer going away withdraws its held look; held again
    // afterwards, it counts as a new one.
    static void withdraw(Settler* settler);

private:
    // Exceptions in flight when the push opened.
    const int exceptions_;
    bool closed_ = false;
};

} // namespace ke
