#pragma once
// How the process's heap gives memory back to the system.

namespace app {

// A frame allocates and frees the rasteriser's draw state and the canvas's
// buffers, a few MiB, every frame. glibc hands the top of its heap back to
// the system as soon as that much lies free and faults it in again on the
// next frame: hundreds of thousands of page faults in ten seconds of play,
// a tenth of a core of system time. Keeping up to 16 MiB free at the top
// does not raise the peak (the frame needs that memory again at once).
// Nothing happens where the C library is not glibc (the browser build).
void keepFreedHeapForNextFrame();

}  // namespace app
