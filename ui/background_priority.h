// The window's background work gives way to the window's own thread: with every core busy
// computing, the events of the window must still be handled within a frame or two.
#pragma once

namespace varno {

// Lowers the scheduling priority of the calling thread, and so of the threads it starts, a few
// steps below the window's. Nothing where the system cannot.
void giveWayToTheWindow();

}  // namespace varno
