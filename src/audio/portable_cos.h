#pragma once
// cos() in plain IEEE double arithmetic, so that the desktop (glibc) and the page (emscripten's
// libc) compute the same bits: the music's closing ramp is traced and its hertz truncated, and a
// last-bit difference between two C libraries could move it by one. Within an ulp or two of the
// true cosine for |x| up to a few thousand.
double portableCos(double x);
