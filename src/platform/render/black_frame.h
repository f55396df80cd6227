#pragma once
// A frame that cannot but be black: the splash fades in from black, so the game's first frame
// draws its pictures and texts with no light at all. Such a frame is painted by its clears alone,
// and shown by clearing the window, so that the first frame compiles no shader for draws that
// change no pixel. CPU only, like batch_list.h.

#include "platform/render/batch_list.h"

namespace platform::renderer {

// Whether painting `list` over a picture that is black in every pixel's colour (`blackBefore`)
// leaves it so: each clear is black, and each draw puts black over black, with nothing written
// to the depth buffer. Only the colour counts: the picture's transparency is never shown.
bool leavesBlack(const BatchList& list, bool blackBefore);

}  // namespace platform::renderer
